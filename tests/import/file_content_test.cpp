#include <gtest/gtest.h>

#include <string>

#include "import/file_bytes.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Small and large files alike: the reader sees the file's bytes, and what
// cannot be opened says so.
TEST(FileContent, TheBytesAreTheFile) {
  test::TempDir dir;
  std::string large;
  for (int i = 0; large.size() < (5u << 20); ++i) large += std::to_string(i) + "\t" + std::to_string(i % 97) + "\n";
  for (const std::string& text : {std::string("0\t1\n1\t2\n"), std::string(), large}) {
    const FileContent file = ReadFileContent(dir.Write("f.txt", text));
    ASSERT_TRUE(file.opened);
    EXPECT_FALSE(file.tooLarge);
    EXPECT_TRUE(file.View() == text) << text.size() << " bytes";
  }
  const FileContent missing = ReadFileContent(dir.Path() + "/none.txt");
  EXPECT_FALSE(missing.opened);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_FALSE(ReadFileContent(dir.Path()).opened) << "a folder";
}

}  // namespace
}  // namespace kelvaris
