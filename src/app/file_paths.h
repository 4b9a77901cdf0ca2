// Paths as the program keeps them: absolute, so that a file recorded in the
// recent lists or a method opens the same file from any folder.
#pragma once

#include <string>

namespace kelvaris {

// The path made absolute against the process's current folder. An absolute
// path, and one written on Windows ("C:\...", "\\server\..."), is kept as
// it is; so is an empty one.
std::string AbsolutePath(const std::string& path);

}  // namespace kelvaris
