/*
 * Makes a relative path absolute against the current folder; empty, slash-rooted and Windows-style
 * paths pass through unchanged.
 */
#include "app/file_paths.h"

#include <cctype>
#include <filesystem>

namespace kelvaris {

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const bool windows = path.size() >= 2 && ((std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') ||
                                            (path[0] == '\\' && path[1] == '\\'));
  if (windows) return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // lexically_normal removes "." and ".." segments; on an error the path is returned as given.
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace kelvaris
