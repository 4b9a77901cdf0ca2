// Where a reader that opens further files beside the selected one (numbered
// documents, the files of a spot folder) gets them. The loader reads the
// disk; tests and fuzz tests hand over files held in memory.
#pragma once

#include <functional>
#include <string>

namespace kelvaris {

struct SourcedFile {
  bool exists = false;
  bool opened = false;  // false for a file that exists but cannot be read
  std::string bytes;
};

using FileSource = std::function<SourcedFile(const std::string& path)>;

// Reads files from the disk.
SourcedFile ReadSourceFile(const std::string& path);

}  // namespace kelvaris
