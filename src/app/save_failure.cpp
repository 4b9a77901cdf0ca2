/*
 * Turns a failed write into the message shown for it, and writes files that way. SaveFailureText
 * takes its heading from the step that failed and its reason from either the error code or the
 * failure's own text. SaveFileOrSay writes through ReplaceFile and shows that message when the
 * write fails.
 */
#include "app/save_failure.h"

#include <cctype>

#include "app/file_texts.h"
#include "platform/window_system.h"

namespace kelvaris {

std::string SaveFailureText(const std::string& path, const WriteResult& failure) {
  std::string reason;
  // An error code wins over the text reason.
  if (failure.error) {
    reason = ReasonSentence(failure.error, true);
  } else {
    reason = failure.reason;
    // A text reason is made a sentence: "disk full" gives "Disk full."; an empty reason stays
    // empty.
    if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    if (!reason.empty() && reason.back() != '.') reason += '.';
  }
  return FileMessage(failure.failedAt == WriteStep::Create ? "Failed to open file" : "Failed to write file", path,
                     reason);
}

bool SaveFileOrSay(WindowSystem& ws, const std::string& path, const std::string& bytes) {
  const WriteResult written = ReplaceFile(path, bytes);
  if (!written) ws.MessageBox(SaveFailureText(path, written), kSaveErrorCaption, MsgButtons::Ok, MsgIcon::None);
  return written.ok;
}

}  // namespace kelvaris
