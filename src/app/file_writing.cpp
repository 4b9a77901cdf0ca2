/*
 * Writes a buffer to a file in one call and fills a WriteFailure; WriteFailureText turns its
 * opened flag and code into the message shown.
 */
#include "app/file_writing.h"

#include <cerrno>
#include <cstdio>

#include "app/file_texts.h"

namespace kelvaris {

bool WriteWholeFile(const std::string& path, std::string_view bytes, WriteFailure& failure) {
  failure = {};
  errno = 0;
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  if (!f) {
    // An empty path never reaches fopen and is reported as ENOENT.
    failure.code = path.empty() ? ENOENT : errno;
    return false;
  }
  failure.opened = true;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!written) failure.code = errno;
  // A full disk may show only when the last bytes are flushed.
  errno = 0;
  const bool closed = std::fclose(f) == 0;
  // A write error keeps its own code; a close error is recorded only after a full write.
  if (written && !closed) failure.code = errno;
  return written && closed;
}

std::string WriteFailureText(const std::string& path, const WriteFailure& failure) {
  return FileMessage(failure.opened ? "Failed to write file" : "Failed to open file", path,
                     ReasonSentence(failure.code, true));
}

}  // namespace kelvaris
