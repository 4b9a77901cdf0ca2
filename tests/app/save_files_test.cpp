// Saving from the window: Save method, and the settings file at quitting,
// replace their file whole or keep the old one, and a failed save says
// which file and why.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "app/application.h"
#include "app/title_form.h"
#include "import/file_bytes.h"
#include "platform/headless_window_system.h"
#include "test_support.h"
#include "write_fault.h"

namespace kelvaris {
namespace {

// Each case queues an accepted save dialog for its path, arms a write fault if the case has one,
// and presses Save method. It then expects exactly one message, and m.kvx must still hold its
// earlier bytes unless the case expects a save.
TEST(SaveFiles, SaveMethodKeepsTheOldMethodWhenTheDiskFails) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", test::IsothermRunText());
  const std::string method = dir.Write("m.kvx", "the good method\n");
  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  TMainForm& form = *app.MainForm;
  ASSERT_TRUE(form.Load({.paths = {run}}).loaded);
  const std::string gone = dir.Path() + "/gone/m.kvx";
  struct Case {
    std::string path;
    std::optional<WriteStep> failing;
    std::string message;  // empty: saved
  } cases[] = {
      {method, WriteStep::Write, "Failed to write file\n" + method + "\nThe disk is full."},
      {method, WriteStep::Sync, "Failed to write file\n" + method + "\nThe disk is full."},
      {gone, std::nullopt, "Failed to open file\n" + gone + "\nIts folder does not exist."},
      {method, std::nullopt, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    ws.ClearMessages();
    SaveDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = k.path;
    ws.QueueSaveResult(chosen);
    {
      std::optional<test::WriteFault> fault;
      // The fault lives only inside these braces, so it is armed for the one button press and is
      // gone before the file is read back. Both fault cases pair ENOSPC with "The disk is full.",
      // on the write step and on the sync step.
      if (k.failing) fault.emplace(*k.failing, 1, ENOSPC);
      form.SaveMethodButtonClick();
    }
    if (k.message.empty()) {
      ASSERT_EQ(ws.Messages().size(), 1u);
      EXPECT_EQ(ws.Messages()[0].text, "Method saved as\n" + method);
      // A save that succeeds replaces the old text whole, so the file now begins with the eight
      // bytes "Kelvaris".
      EXPECT_EQ(ReadFileBytes(method).bytes.substr(0, 8), "Kelvaris");
      continue;
    }
    ASSERT_EQ(ws.Messages().size(), 1u);
    EXPECT_EQ(ws.Messages()[0].caption, "Save Error");
    EXPECT_EQ(ws.Messages()[0].text, k.message);
    EXPECT_EQ(ReadFileBytes(method).bytes, "the good method\n");
  }
  // After all four cases only these two names remain: no other file is left in the folder, and the
  // gone folder was never made.
  EXPECT_EQ(test::FolderNames(dir.Path()), (std::vector<std::string>{"m.kvx", "run.txt"}));
}

TEST(SaveFiles, TheSettingsFileIsReplacedWholeAtQuitting) {
  test::TempDir dir;
  const std::string ini = dir.Write("Kelvaris2.ini", "/r/\n-\n/r/a.txt\n");
  HeadlessWindowSystem ws;
  // For each failing step, first the write and then the rename, a title form is built and
  // destroyed with one new recent entry. The settings file must come through with its first bytes.
  for (const WriteStep step : {WriteStep::Write, WriteStep::Rename}) {
    // The fault is declared before the form, so it is destroyed after it and is still armed when
    // the form writes its settings on destruction.
    test::WriteFault fault(step, 1, EIO);
    TTitleForm title(ws, ini);
    title.AddRecent("/s/b.txt");
  }
  EXPECT_EQ(ReadFileBytes(ini).bytes, "/r/\n-\n/r/a.txt\n");
  EXPECT_EQ(test::FolderNames(dir.Path()), std::vector<std::string>{"Kelvaris2.ini"});
}

}  // namespace
}  // namespace kelvaris
