// The message of a save that failed, shared by every command that saves a
// file from the window (Save method, Save data) and read by kelvaris-cli.
#pragma once

#include <string>

#include "platform/file_replace.h"

namespace kelvaris {

class WindowSystem;

inline constexpr const char* kSaveErrorCaption = "Save Error";

// "Failed to open file" when the file could not be created, "Failed to
// write file" when it could not be finished, each followed by the file and
// the reason on lines of their own.
std::string SaveFailureText(const std::string& path, const WriteResult& failure);

// Writes `bytes` to `path` through ReplaceFile; a failure is shown with
// caption "Save Error" and gives false.
bool SaveFileOrSay(WindowSystem& ws, const std::string& path, const std::string& bytes);

}  // namespace kelvaris
