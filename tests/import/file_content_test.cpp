#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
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

// Only regular files are read: a FIFO (here one holding bytes, so that a
// reader that opened it would get them) and devices are refused by every
// reader with a message naming the file, and nothing waits or grows.
TEST(FileContent, OnlyRegularFilesAreRead) {
  test::TempDir dir;
  const std::string fifo = dir.Path() + "/pipe.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int held = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const std::string bytes = "Time\tResponse\n0\t1\n1\t2\n";
  ASSERT_EQ(write(held, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

  struct Reader {
    const char* name;
    std::function<FileBytes(const std::string&)> read;
  };
  const Reader head{"head", [](const std::string& p) { return ReadFileHead(p, 20); }};
  const std::vector<Reader> whole = {
      head,
      {"bytes", [](const std::string& p) { return ReadFileBytes(p); }},
      {"until", [](const std::string& p) { return ReadFileUntil(p, '\x1a'); }},
      {"content", [](const std::string& p) {
         const FileContent c = ReadFileContent(p);
         return FileBytes{c.opened, c.tooLarge, c.error, std::string(c.View())};
       }}};
  // A reader that opened /dev/zero or the FIFO whole would not come back:
  // those two are asked for their first bytes only.
  const std::vector<std::pair<std::string, std::vector<Reader>>> cases = {
      {fifo, {head}}, {"/dev/zero", {head}}, {"/dev/null", whole}};
  for (const auto& [path, readers] : cases)
    for (const Reader& reader : readers) {
      const FileBytes file = reader.read(path);
      EXPECT_FALSE(file.opened) << path << " " << reader.name;
      EXPECT_EQ(file.error, path + " is not a regular file") << reader.name;
      EXPECT_TRUE(file.bytes.empty());
    }
  close(held);
}

}  // namespace
}  // namespace kelvaris
