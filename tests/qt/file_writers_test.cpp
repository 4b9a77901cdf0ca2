// Pictures and reports from kelvaris-cli are made in memory and replace
// their file whole: a full disk keeps the old file and is told, with the
// file and the reason, and an exit status of 2.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <sstream>
#include <system_error>

#include "cli/cli_runner.h"
#include "import/file_bytes.h"
#include "qt/plot_image.h"
#include "test_support.h"
#include "write_fault.h"

namespace kelvaris::qt {
namespace {

TEST(FileWriters, AFullDiskKeepsTheOldPictureAndReport) {
  SetPlotWriter(WritePlotImage);
  SetPictureWriter(WritePicture);
  SetReportWriter(BeginPdfFile);
  test::TempDir dir;
  const std::string data = std::string(KELVARIS_TEST_DATA) + "/headerless_two_curves.txt";
  const std::string full = std::generic_category().message(ENOSPC);
  struct Case {
    std::string target;  // in the folder, or a device
    std::vector<std::string> args;
    bool fault;
  } cases[] = {
      {"p.png", {"--plot", "DataPlot", "@"}, true},
      {"p.svg", {"--plot", "DataPlot", "@"}, true},
      {"page.svg", {"--plot", "Result", "@"}, true},
      {"r.pdf", {"--click", "PrintButton", "--set", "MethodDetailsCheck=on", "--click", "Cancel", "--report", "@"}, true},
      {"/dev/full", {"--click", "PrintButton", "--set", "MethodDetailsCheck=on", "--click", "Cancel", "--report", "@"},
       false},
      {"/dev/full", {"--plot", "DataPlot", "@"}, false},
  };
  for (const Case& k : cases) {
    const std::string path = k.target[0] == '/' ? k.target : dir.Write(k.target, "the old file");
    SCOPED_TRACE(path + " " + k.args[0]);
    std::vector<std::string> args{data, "--size", "200x150"};
    for (const std::string& a : k.args) args.push_back(a == "@" ? path : a);
    std::ostringstream out, err;
    int code = 0;
    {
      std::optional<test::WriteFault> fault;
      if (k.fault) fault.emplace(WriteStep::Write, 1, ENOSPC);
      code = RunCli(args, out, err);
    }
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.str().find("cannot write " + path + ": " + full), std::string::npos) << err.str();
    if (k.target[0] == '/') continue;
    EXPECT_EQ(ReadFileBytes(path).bytes, "the old file");
    std::ostringstream out2, err2;
    EXPECT_EQ(RunCli(args, out2, err2), 0) << err2.str();
    EXPECT_NE(ReadFileBytes(path).bytes, "the old file");
  }
  EXPECT_EQ(test::FolderNames(dir.Path()), (std::vector<std::string>{"p.png", "p.svg", "page.svg", "r.pdf"}));
}

}  // namespace
}  // namespace kelvaris::qt
