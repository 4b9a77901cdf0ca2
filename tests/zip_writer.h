// Writes small zip archives for the tests, with minizip's writer.
#pragma once

#include <minizip/zip.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kelvaris::test {

// The bytes of an archive holding the members in order, deflated (or
// stored, with method 0). The archive is written to `path` on the way.
inline std::string ZipArchiveBytes(const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& members,
                                   int method = Z_DEFLATED) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return {};
  for (const auto& [name, content] : members) {
    zip_fileinfo info{};
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kelvaris::test
