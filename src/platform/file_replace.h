// Files written whole or not at all. The bytes go into a new file beside
// the target, are flushed to the disk and renamed over it, so that a save
// that fails or is killed halfway leaves the old file exactly as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelvaris {

// The steps of a write, in order; a failure names the one that failed.
enum class WriteStep { Create, Write, Sync, Close, Rename };

struct WriteResult {
  bool ok = true;
  WriteStep failedAt = WriteStep::Create;
  std::string message;  // "cannot write PATH: reason" when not ok
  int error = 0;        // the system's error code; 0 when the reason is the program's own
  std::string reason;   // the reason alone, as it ends the message
  explicit operator bool() const { return ok; }
};

// Replaces `path` by `bytes`: a temporary file in the same folder (created
// exclusively, with the old file's permissions), every write checked, then
// fsync, close and rename. On any failure the temporary is removed and the
// old file is kept. A symbolic link is followed and stays a link. A device
// or pipe (/dev/null, /dev/full) is written straight into, also checked;
// a folder or any other kind of file is refused.
WriteResult ReplaceFile(const std::string& path, std::string_view bytes);

// Whether ReplaceFile could create its temporary for `path` now (the folder
// exists and takes a new file, the path is no folder), found by creating one
// and removing it again: for checks made before long work.
WriteResult CheckReplaceable(const std::string& path);

// For tests: called before every create, write (each chunk of at most
// 64 KB), fsync, close and rename; a non-zero errno returned makes that
// step fail with it. An empty hook (the default) changes nothing.
using WriteFaultHook = std::function<int(WriteStep step)>;
void SetWriteFaultHook(WriteFaultHook hook);

}  // namespace kelvaris
