#include "platform/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>

#include "import/file_bytes.h"
#include "test_support.h"
#include "write_fault.h"

namespace kelvaris {
namespace {

using test::FolderNames;
using test::WriteFault;

// 200 KB: written in four pieces, so a failing second write leaves a
// fragment in the temporary.
std::string LongText() {
  std::string text;
  for (int k = 0; text.size() < 200000; ++k) text += "line " + std::to_string(k) + "\n";
  return text;
}

// Whatever step fails, with or without an old file: the old bytes stay,
// no temporary is left, and the message names the file and the reason.
TEST(FileReplace, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
  struct Case {
    WriteStep step;
    int nth;
    int error;
  } cases[] = {{WriteStep::Create, 1, EACCES}, {WriteStep::Write, 1, ENOSPC}, {WriteStep::Write, 3, ENOSPC},
               {WriteStep::Sync, 1, EIO},      {WriteStep::Close, 1, EDQUOT}, {WriteStep::Rename, 1, EXDEV}};
  for (const Case& k : cases) {
    for (const bool old : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(k.step)) + "/" + std::to_string(k.nth) + (old ? " over a file" : ""));
      test::TempDir dir;
      const std::string path = dir.Path() + "/m.kvx";
      if (old) dir.Write("m.kvx", "the good method\n");
      WriteResult result;
      {
        WriteFault fault(k.step, k.nth, k.error);
        result = ReplaceFile(path, LongText());
      }
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.failedAt, k.step);
      EXPECT_EQ(result.message, "cannot write " + path + ": " + std::generic_category().message(k.error));
      EXPECT_EQ(FolderNames(dir.Path()), old ? std::vector<std::string>{"m.kvx"} : std::vector<std::string>{});
      if (old) {
        EXPECT_EQ(ReadFileBytes(path).bytes, "the good method\n");
      }
    }
  }
}

// A replaced file keeps its permissions; written through a symbolic link,
// the link stays a link to the file that now holds the bytes.
TEST(FileReplace, TheNewFileKeepsTheOldOnesModeAndLink) {
  test::TempDir dir;
  const std::string path = dir.Write("r.csv", "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFile(path, LongText()).ok);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(path).bytes, LongText());

  const std::string link = dir.Path() + "/link.csv";
  std::filesystem::create_symlink(path, link);
  ASSERT_TRUE(ReplaceFile(link, "new").ok);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(path).bytes, "new");
  EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"link.csv", "r.csv"}));
}

// A folder is refused, a missing folder named; a device is written
// straight into and its failure told (a full disk is /dev/full).
TEST(FileReplace, FoldersAreRefusedAndDevicesWrittenStraight) {
  test::TempDir dir;
  struct Case {
    std::string path;
    bool ok;
    std::string reason;
  } cases[] = {
      {dir.Path(), false, "it is a folder"},
      {dir.Path() + "/gone/r.csv", false, "the folder " + dir.Path() + "/gone does not exist"},
      {"/dev/full", false, std::generic_category().message(ENOSPC)},
      {"/dev/null", true, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    const WriteResult written = ReplaceFile(k.path, "some bytes");
    EXPECT_EQ(written.ok, k.ok);
    if (!k.ok) {
      EXPECT_EQ(written.message, "cannot write " + k.path + ": " + k.reason);
    }
    if (k.path.rfind("/dev/", 0) == 0) continue;
    const WriteResult checked = CheckReplaceable(k.path);
    EXPECT_EQ(checked.message, written.message) << "found ahead as the write finds it";
  }
  EXPECT_TRUE(CheckReplaceable(dir.Path() + "/new.csv").ok);
  EXPECT_TRUE(FolderNames(dir.Path()).empty()) << "the check leaves nothing behind";
}

// A save killed halfway (its second piece never written) leaves the old
// file whole; the next save still replaces it.
TEST(FileReplaceDeathTest, ASaveKilledHalfwayLeavesTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  const std::string path = dir.Write("m.kvx", "the good method\n");
  EXPECT_EXIT(
      {
        int writes = 0;
        SetWriteFaultHook([&writes](WriteStep step) {
          if (step == WriteStep::Write && ++writes == 2) ::kill(::getpid(), SIGKILL);
          return 0;
        });
        ReplaceFile(path, LongText());
      },
      testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFileBytes(path).bytes, "the good method\n");
  ASSERT_TRUE(ReplaceFile(path, "the next method\n").ok);
  EXPECT_EQ(ReadFileBytes(path).bytes, "the next method\n");
}

}  // namespace
}  // namespace kelvaris
