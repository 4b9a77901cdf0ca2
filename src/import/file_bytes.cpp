#include "import/file_bytes.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvaris {

std::FILE* OpenRegularFile(const std::string& path, std::string& error, struct stat* status) {
  struct stat st {};
  // A FIFO or a device is never opened: opening a FIFO waits for a writer,
  // and a device such as /dev/zero never ends.
  if (stat(path.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + " is not a regular file";
    return nullptr;
  }
  // The path may have been replaced by a FIFO since: O_NONBLOCK keeps the
  // open from waiting, and the open file is checked again.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : path + " is not a regular file";
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    error = std::strerror(errno);
    close(fd);
    return nullptr;
  }
  if (status) *status = st;
  return f;
}

namespace {

template <class Out>
std::FILE* OpenForReading(const std::string& path, Out& out, struct stat& st) {
  std::FILE* f = OpenRegularFile(path, out.error, &st);
  out.opened = f != nullptr;
  return f;
}

}  // namespace

std::uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

FileBytes ReadFileHead(const std::string& path, std::size_t count) {
  FileBytes out;
  struct stat st {};
  std::FILE* f = OpenForReading(path, out, st);
  if (!f) return out;
  out.bytes.resize(count);
  out.bytes.resize(std::fread(out.bytes.data(), 1, count, f));
  std::fclose(f);
  return out;
}

FileBytes ReadFileBytes(const std::string& path) { return ReadFileBytes(path, PhysicalMemoryBytes()); }

namespace {

template <class Out>
Out ReadWhole(const std::string& path, std::uint64_t limit) {
  Out out;
  struct stat st {};
  std::FILE* f = OpenForReading(path, out, st);
  if (!f) return out;
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (size > limit) {
    out.tooLarge = true;
    std::fclose(f);
    return out;
  }
  // Read straight into a buffer of the file's size; a file that grows while
  // it is read (or reports no size) is taken in further pieces, up to the
  // limit.
  out.bytes.resize(static_cast<std::size_t>(size));
  out.bytes.resize(size > 0 ? std::fread(out.bytes.data(), 1, out.bytes.size(), f) : 0);
  char chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (out.bytes.size() + n > limit) {
      out.tooLarge = true;
      decltype(out.bytes)().swap(out.bytes);
      break;
    }
    out.bytes.insert(out.bytes.end(), chunk, chunk + n);
  }
  std::fclose(f);
  return out;
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path, std::uint64_t limit) { return ReadWhole<FileBytes>(path, limit); }

FileContent ReadFileContent(const std::string& path) {
  return ReadWhole<FileContent>(path, PhysicalMemoryBytes());
}

FileBytes ReadFileUntil(const std::string& path, char stop) {
  FileBytes out;
  struct stat st {};
  std::FILE* f = OpenForReading(path, out, st);
  if (!f) return out;
  const std::uint64_t limit = PhysicalMemoryBytes();
  // The whole file may have to be read: one larger than the limit is
  // refused before a byte is, as ReadFileBytes refuses it.
  if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > limit) {
    out.tooLarge = true;
    std::fclose(f);
    return out;
  }
  char chunk[1 << 16];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    const void* found = std::memchr(chunk, stop, n);
    if (found) n = static_cast<std::size_t>(static_cast<const char*>(found) - chunk) + 1;
    if (out.bytes.size() + n > limit) {
      out.tooLarge = true;
      std::string().swap(out.bytes);
      break;
    }
    out.bytes.append(chunk, n);
    if (found) break;
  }
  std::fclose(f);
  return out;
}

namespace {

// Where a path's folder ends. Here only "/" separates folders: "\" and ":"
// are ordinary characters of a Linux file name. A path written on Windows
// (a drive letter or a share, as method files may hold) also splits at them.
std::size_t LastSeparator(const std::string& path) {
#ifdef _WIN32
  const bool windowsPath = true;
#else
  const bool windowsPath =
      path.size() >= 2 && ((std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') ||
                           (path[0] == '\\' && path[1] == '\\'));
#endif
  return path.find_last_of(windowsPath ? "/\\:" : "/");
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t k = LastSeparator(path);
  return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t k = LastSeparator(path);
  return k == std::string::npos ? path : path.substr(k + 1);
}

std::string BaseNameOf(const std::string& path) {
  std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace kelvaris
