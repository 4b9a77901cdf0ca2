// Writing a whole file at once, with the system's reason when it fails.
#pragma once

#include <string>
#include <string_view>

namespace kelvaris {

struct WriteFailure {
  bool opened = false;  // the file was created, but not every byte reached it
  int code = 0;         // the system's error code; 0 when it gave none
};

// Creates (or replaces) the file at `path` with `bytes`; false, with the
// failure, when it cannot be created or written.
bool WriteWholeFile(const std::string& path, std::string_view bytes, WriteFailure& failure);

// "Failed to open file" or "Failed to write file", the path and the reason.
std::string WriteFailureText(const std::string& path, const WriteFailure& failure);

}  // namespace kelvaris
