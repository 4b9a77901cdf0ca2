/*
 * Writes a file so that it is either fully replaced or left untouched. The bytes go to an
 * exclusively created temporary beside the resolved target, which is synced, closed and renamed
 * over it; any failure removes the temporary. Classify first decides whether the path is replaced
 * this way, written straight (devices and pipes) or refused. Every step first asks the test hook,
 * so a test can make any single step fail with a chosen errno.
 */
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kelvaris {

namespace {

// The largest write per call; the hook is asked once per chunk.
constexpr std::size_t kChunk = 1 << 16;

WriteFaultHook& Hook() {
  // A function-local static is built on first use, so the hook exists before any write whatever
  // the initialisation order.
  static WriteFaultHook hook;
  return hook;
}

int Injected(WriteStep step) { return Hook() ? Hook()(step) : 0; }

std::string Reason(int error) { return std::generic_category().message(error); }

WriteResult Failed(WriteStep step, const std::string& path, int error, const std::string& reason) {
  return WriteResult{false, step, "cannot write " + path + ": " + reason, error, reason};
}

WriteResult Failed(WriteStep step, const std::string& path, int error) {
  return Failed(step, path, error, Reason(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.txt" gives ".", "/a" gives "/", and "d/a" gives "d".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the bytes go: a symbolic link to a file is followed, so the link stays.
std::string Resolved(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  // realpath resolves every link in the chain, so the rename lands on the final target and the
  // link itself stays in place.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;  // a dangling link is replaced by the file
  std::string resolved(real);
  std::free(real);
  return resolved;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if ((error = Injected(WriteStep::Write))) return false;
    const ssize_t written = ::write(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done));
    // An interrupted write is retried. A write of zero bytes is turned into EIO so the loop cannot
    // spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// A new file of a name no other writer uses, beside the target; -1 with
// the errno when none can be created.
int CreateTemporary(const std::string& path, std::string& temporary, int& error) {
  static std::atomic<unsigned> counter{0};
  // The stem is cut to 200 bytes so that the added prefix and suffix keep the name bounded.
  const std::string stem = NameOf(path).substr(0, 200);
  for (int attempt = 0; attempt < 64; ++attempt) {
    if ((error = Injected(WriteStep::Create))) return -1;
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long tag =
        (ticks * 2654435761ULL) ^ (static_cast<unsigned long long>(::getpid()) << 20) ^ counter++;
    char suffix[32];
    // The low 48 bits give twelve hex digits, for names of the form .STEM.<digits>.tmp that the
    // leading dot hides.
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp", tag & 0xFFFFFFFFFFFFULL);
    temporary = FolderOf(path) + "/." + stem + suffix;
    // O_EXCL fails if the name exists, so an existing file is never opened. Only EEXIST leads to
    // another try with a new tag, up to 64 tries.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      error = errno;
      return -1;
    }
  }
  error = EEXIST;
  return -1;
}

std::string CreateFailure(const std::string& path, int error) {
  if (error == ENOENT || error == ENOTDIR) return "the folder " + FolderOf(path) + " does not exist";
  return Reason(error);
}

// A device or a pipe cannot be renamed over: its bytes go straight in.
WriteResult WriteStraight(const std::string& path, std::string_view bytes) {
  int error = Injected(WriteStep::Create);
  // O_NONBLOCK makes the open of a pipe with no reader fail instead of waiting forever. The flag
  // is cleared next so that the writes block normally.
  const int fd = error ? -1 : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failed(WriteStep::Create, path, error ? error : errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!WriteAll(fd, bytes, error)) {
    ::close(fd);
    return Failed(WriteStep::Write, path, error);
  }
  error = Injected(WriteStep::Close);
  // An injected close error wins, but the descriptor is still closed.
  if (::close(fd) != 0 && !error) error = errno;
  if (error) return Failed(WriteStep::Close, path, error);
  return {};
}

// What the path is now: refused (a folder, a socket), written straight
// (a device or pipe), or replaced (a regular file, or none yet).
enum class Target { Refused, Straight, Replaced };

Target Classify(const std::string& path, struct stat& st, bool& exists, WriteResult& refusal) {
  // stat follows links, so a link to a regular file counts as Replaced and a dangling link counts
  // as not existing.
  exists = ::stat(path.c_str(), &st) == 0;
  if (!exists || S_ISREG(st.st_mode)) return Target::Replaced;
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return Target::Straight;
  refusal = S_ISDIR(st.st_mode) ? Failed(WriteStep::Create, path, EISDIR, "it is a folder")
                                 : Failed(WriteStep::Create, path, 0, "it is not a regular file");
  return Target::Refused;
}

// The rename itself is made durable too; a file system that cannot sync
// a folder still has the file.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void SetWriteFaultHook(WriteFaultHook hook) { Hook() = std::move(hook); }

WriteResult ReplaceFile(const std::string& given, std::string_view bytes) {
  struct stat st {};
  bool exists = false;
  WriteResult refusal;
  switch (Classify(given, st, exists, refusal)) {
    case Target::Refused: return refusal;
    case Target::Straight: return WriteStraight(given, bytes);
    case Target::Replaced: break;
  }
  const std::string path = Resolved(given);
  std::string temporary;
  int error = 0;
  int fd = CreateTemporary(path, temporary, error);
  // Messages name the path as given, even when a link was resolved.
  if (fd < 0) return Failed(WriteStep::Create, given, error, CreateFailure(path, error));
  if (exists) {
    // Ownership first: changing it may clear mode bits.
    // (A user may not give a file away; the mode still holds then.)
    const int owned = ::fchown(fd, st.st_uid, st.st_gid);
    (void)owned;
    ::fchmod(fd, st.st_mode & 07777);
  }
  // fd is set to -1 once closed, so abandon after a failed close or rename only unlinks.
  const auto abandon = [&](WriteStep step, int failure) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return Failed(step, given, failure);
  };
  if (!WriteAll(fd, bytes, error)) return abandon(WriteStep::Write, error);
  if ((error = Injected(WriteStep::Sync)) || (::fsync(fd) != 0 && (error = errno)))
    return abandon(WriteStep::Sync, error);
  error = Injected(WriteStep::Close);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 && !error) error = errno;
  if (error) return abandon(WriteStep::Close, error);
  // The temporary sits in the target's own folder, so the rename stays within one file system and
  // replaces the target in one step.
  if ((error = Injected(WriteStep::Rename)) || (::rename(temporary.c_str(), path.c_str()) != 0 && (error = errno)))
    return abandon(WriteStep::Rename, error);
  SyncFolder(FolderOf(path));
  return {};
}

WriteResult CheckReplaceable(const std::string& given) {
  struct stat st {};
  bool exists = false;
  WriteResult refusal;
  const Target target = Classify(given, st, exists, refusal);
  // Devices and pipes pass without being opened.
  if (target != Target::Replaced) return target == Target::Refused ? refusal : WriteResult{};
  const std::string path = Resolved(given);
  std::string temporary;
  int error = 0;
  const int fd = CreateTemporary(path, temporary, error);
  if (fd < 0) return Failed(WriteStep::Create, given, error, CreateFailure(path, error));
  ::close(fd);
  ::unlink(temporary.c_str());
  return {};
}

}  // namespace kelvaris
