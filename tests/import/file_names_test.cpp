// Folder and file names of the paths the program is given and the paths
// method files written on other systems hold.
#include <gtest/gtest.h>

#include "import/file_bytes.h"

namespace kelvaris {
namespace {

TEST(FileNames, OnlyAWindowsPathSplitsAtBackslashAndColon) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
  } cases[] = {
      {"/data/runs/run 1.txt", "/data/runs/", "run 1.txt", "run 1"},
      {"/data/12:30 run\\a.txt", "/data/", "12:30 run\\a.txt", "12:30 run\\a"},
      {"run.v2.txt", "", "run.v2.txt", "run.v2"},
      {"C:\\Data\\run.txt", "C:\\Data\\", "run.txt", "run"},
      {"c:run.txt", "c:", "run.txt", "run"},
      {"\\\\lab\\share\\run.txt", "\\\\lab\\share\\", "run.txt", "run"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
  }
}

}  // namespace
}  // namespace kelvaris
