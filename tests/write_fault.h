// A disk that fails on cue: the n-th create, write, fsync, close or rename
// of ReplaceFile from now fails with an errno, for as long as the object
// lives.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_replace.h"

namespace kelvaris::test {

class WriteFault {
 public:
  WriteFault(WriteStep step, int nth, int error) {
    auto calls = std::make_shared<int>(0);
    SetWriteFaultHook([=](WriteStep s) { return s == step && ++*calls == nth ? error : 0; });
  }
  ~WriteFault() { SetWriteFaultHook(nullptr); }
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;
};

// The names in a folder, sorted: a temporary left behind shows here.
inline std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kelvaris::test
