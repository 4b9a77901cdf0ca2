/*
 * Reads a file beside the selected one from the disk, telling a missing file apart from one that
 * exists but could not be opened.
 */
#include "import/file_source.h"

#include <system_error>
#include <filesystem>

#include "import/file_bytes.h"

namespace kelvaris {

SourcedFile ReadSourceFile(const std::string& path) {
  SourcedFile out;
  std::error_code ec;
  out.exists = std::filesystem::exists(path, ec);
  if (!out.exists) return out;
  FileBytes file = ReadFileBytes(path);
  out.opened = file.opened;
  out.bytes = std::move(file.bytes);
  return out;
}

}  // namespace kelvaris
