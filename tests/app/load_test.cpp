/*
 * Tests how the main form loads data files and reports the result, driven through a headless
 * window system that records every message, dialog request and help call, and replays answers
 * queued in advance. Each action that opens a dialog or asks a question takes the result queued
 * before it, so a test queues first and acts second. The LoadTest fixture shares one temp folder,
 * window system and application. The tests cover the Load command, direct Load calls, the
 * recent-file menu, dropped files and saving a method. StartUp tests build their own application
 * so they can pass command-line files or change the current folder first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/application.h"
#include "import/file_bytes.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Three rows of four tab-separated columns, read as two curves. Merging it with itself gives the
// four curves checked in the unsaved-changes test.
const char* kTwoCurves = "0\t1\t0\t10\n1\t2\t1\t20\n2\t3\t2\t30\n";

// Fixture whose members are rebuilt for every test, so no recent list, message or loaded run
// carries over between tests.
class LoadTest : public ::testing::Test {
 protected:
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return app.MainForm->Experiment; }

  // The filter index is handed back to the form as is. A result built with filter 4 leaves
  // OpenFilterIndex at 4.
  static OpenDialogResult Chosen(std::string path, int filter = 1) {
    OpenDialogResult r;
    r.outcome = DialogOutcome::Accepted;
    r.path = std::move(path);
    r.filterIndex = filter;
    return r;
  }
  // Caption and text are joined with ": " so one string comparison checks both, for example "Load
  // error: Too many files selected".
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : ws.Messages()) out.push_back(m.caption + ": " + m.text);
    return out;
  }

  test::TempDir dir;
  // The window system is declared before the application because app is built from it, and members
  // are initialised in declaration order.
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(LoadTest, LoadCommandReadsTheChosenFile) {
  const std::string path = dir.Write("run.7.txt", kTwoCurves);
  ws.QueueOpenResult(Chosen(path));
  form().LoadButtonClick();
  // Google Test evaluates a streamed failure message only when the assertion fails, so [0] is
  // never read from an empty list.
  EXPECT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
  EXPECT_TRUE(e().DataLoaded);
  // Only the last extension is dropped from the caption: "run.7.txt" gives "run.7".
  EXPECT_EQ(form().Form.Caption(), "Kelvaris - run.7");
  EXPECT_EQ(form().DataFilePath, path);
  EXPECT_EQ(e().Stage(stRaw).CurveCount, 2);
  EXPECT_EQ(form().FcListBox.Items(), (std::vector<std::string>{"All flowcells", "Flowcell 1"}));
  EXPECT_EQ(form().Pages.PageAt(pgScheme).caption, "DATA");
  EXPECT_TRUE(form().HideButton.Enabled());
  EXPECT_TRUE(form().AllPointAction.Enabled());
  EXPECT_TRUE(form().DespikeAction.Enabled());
  EXPECT_EQ(app.TitleForm->Recent.files.front(), path);
  // Recent folders are stored with a trailing slash, unlike recent files.
  EXPECT_EQ(app.TitleForm->Recent.folders.front(), dir.Path() + "/");
  EXPECT_EQ(form().CurveList.Count(), 2);
  EXPECT_FALSE(app.ProgForm->Form.Visible());
  EXPECT_FALSE(e().Busy);
  EXPECT_EQ(ws.Cursor(), crDefault);
}

TEST_F(LoadTest, DialogOffersTheFourFiltersAndTheOptionsStrip) {
  form().OpenFilterIndex = 2;
  // With no result queued the dialog counts as cancelled, but its request is still recorded for
  // inspection.
  form().LoadButtonClick();  // cancelled: nothing queued
  ASSERT_EQ(ws.OpenRequests().size(), 1u);
  const OpenDialogRequest& r = ws.OpenRequests()[0];
  ASSERT_EQ(r.filters.size(), 4u);
  EXPECT_EQ(r.filters[0].description, "Biosensor files");
  EXPECT_EQ(r.filters[0].pattern, "*.blr;*.ble;*.frd;*.dat;*.txt");
  EXPECT_EQ(r.filters[2].pattern, "*.kvx");
  EXPECT_EQ(r.filters[3].description, "All files");
  EXPECT_EQ(r.filterIndex, 2);
  EXPECT_EQ(r.defaultExtension, "txt");
  EXPECT_TRUE(r.multiSelect);
  // The dialog offers three options, and their enabled states depend on what is loaded and which
  // filter is chosen.
  EXPECT_EQ(r.nameBufferSize, 30000u);
  EXPECT_EQ(r.optionsLabel, "Options:");
  ASSERT_EQ(r.options.size(), 3u);
  EXPECT_EQ(r.options[0].caption, "Clear method");
  EXPECT_EQ(r.options[1].caption, "Load associated data");
  EXPECT_EQ(r.options[2].caption, "Merge");
  EXPECT_TRUE(r.options[0].enabled);
  EXPECT_FALSE(r.options[1].enabled) << "only with the method filter";
  EXPECT_FALSE(r.options[2].enabled) << "nothing loaded to merge with";
  EXPECT_FALSE(r.options[2].checked);

  // Choosing the method filter swaps which option applies.
  std::vector<DialogOption> options = r.options;
  // The callback edits a copy of the options. Index 3 is the third filter, "*.kvx" at filters[2],
  // which is why the associated-data option comes on and Clear method goes off.
  r.onFilterChange(3, options);
  EXPECT_FALSE(options[0].enabled);
  EXPECT_TRUE(options[1].enabled);
}

TEST_F(LoadTest, OptionStatesReachTheFormOnConfirmation) {
  const std::string path = dir.Write("run.txt", kTwoCurves);
  OpenDialogResult chosen = Chosen(path, 4);
  // The returned option states, not the ones the dialog was opened with, become the form's
  // ClearMethod and LoadAssociatedData flags.
  chosen.options = {{"Clear method", false, true}, {"Load associated data", false, false}, {"Merge", false, false}};
  ws.QueueOpenResult(chosen);
  form().LoadButtonClick();
  EXPECT_FALSE(form().ClearMethod);
  EXPECT_FALSE(form().LoadAssociatedData);
  EXPECT_EQ(form().OpenFilterIndex, 4);
  // The folder kept for the next dialog is derived from the chosen path, with a trailing slash.
  EXPECT_EQ(form().OpenFolder, dir.Path() + "/") << "the chosen file's folder, not the file";
}

TEST_F(LoadTest, OverflowingSelectionSaysSoAndLoadsNothing) {
  OpenDialogResult r;
  // An overflowing selection carries no path. The form reports it and does not try a load.
  r.outcome = DialogOutcome::Overflow;
  ws.QueueOpenResult(r);
  form().LoadButtonClick();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Load error: Too many files selected"}));
  EXPECT_FALSE(e().DataLoaded);
}

TEST_F(LoadTest, FailedLoadsKeepThePreviousCurvesExactly) {
  ASSERT_TRUE(form().Load({.paths = {dir.Write("good.txt", kTwoCurves)}}).loaded);
  // A copy of the raw stage, so later comparisons see the state before any failed load.
  const TCurveSet before = e().Stage(stRaw);
  const std::string caption = form().Form.Caption();
  const std::vector<std::string> recent = app.TitleForm->Recent.files;

  // Each message names the file on its second line, a reason after it.
  struct Case {
    // A case with no reason expects a two-line message: the error, then the path.
    std::string name, content, message, reason = {};
  } cases[] = {
      {"short.txt", std::string(19, '1'), "File Read Error: Unable to read file",
       "It is too short for any kind of file Kelvaris reads."},
      {"empty.txt", "", "File Read Error: Unable to read file", "The file is empty."},
      {"odd.txt", "1\t2\t3\n4\t5\t6\n7\t8\t9\n10\t11\t12\n", "File Read Error: Unreadable format"},
      {"oneline.txt", "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n", "Load Error: Poorly formated file"},
      {"longpair.txt", "0\t1\n1\t" + std::string(100, '2') + "\n", "File Read Error: Unreadable format"},
      {"export.zip", std::string("PK\x03\x04\x14", 5) + std::string(20, '\0'),
       "File Read Error: Could not open data file"},
      {"affinity.txt", ReadFileBytes(test::DataFile("exports/wetlabtools_8k_sample-1_affinity.txt")).bytes,
       "File Read Error: This file is an affinity plot export: steady-state responses against concentration, not "
       "sensorgrams.\nExport the run's sensorgrams (response against time) and load those."},
      {"tagged.txt", "<FILEVERSION>2\n<T_>CYCLE<TX>\n\x1e\x1e\x1e" "A\n</T_>\n<T_>XYMULTISPOTDATA<TX>\n\x1e\x1e" "1\x1e" "0\x1e\n</T_>\n",
       "New Sens: Bad allocation request"},
  };
  // Messages are cleared per case so each expectation sees only that file's single message.
  for (const auto& c : cases) {
    ws.ClearMessages();
    const std::string path = dir.Write(c.name, c.content);
    EXPECT_FALSE(form().Load({.paths = {path}}).loaded) << c.name;
    // The expected text is message, newline, full path, then optionally a newline and the reason.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{c.message + "\n" + path + (c.reason.empty() ? "" : "\n" + c.reason)}))
        << c.name;
    EXPECT_EQ(app.TitleForm->Recent.files, recent) << c.name << ": a file that failed is not offered again";
    const TCurveSet& after = e().Stage(stRaw);
    EXPECT_EQ(after.CurveCount, before.CurveCount) << c.name;
    EXPECT_EQ(after.Time, before.Time) << c.name;
    EXPECT_EQ(after.Response, before.Response) << c.name;
    EXPECT_EQ(after.PointCount, before.PointCount) << c.name;
    // The earlier run stays loaded, so a failure never leaves the form empty.
    EXPECT_TRUE(e().DataLoaded) << c.name;
    EXPECT_EQ(form().Form.Caption(), caption) << c.name;
    EXPECT_FALSE(app.ProgForm->Form.Visible()) << c.name;
  }
}

// Files larger than the machine's memory (sparse, so they cost no disk):
// one the program can read is refused with the allocation message, one it
// cannot read is known from its first bytes alone. Neither is read whole,
// and the loaded curves stay.
TEST_F(LoadTest, FilesLargerThanMemoryAreNeverReadWhole) {
  ASSERT_TRUE(form().Load({.paths = {dir.Write("good.txt", kTwoCurves)}}).loaded);
  const TCurveSet before = e().Stage(stRaw);
  // The file size is the smaller of twice the physical memory and 2^42 bytes. With 16 GiB of
  // memory that is 32 GiB.
  const off_t size = static_cast<off_t>(std::min<std::uint64_t>(2 * PhysicalMemoryBytes(), 1ULL << 42));
  const std::string tooLarge = "The file is larger than this computer's memory.";
  struct Case {
    std::string name, head, message, reason;
  } cases[] = {
      {"huge.txt", kTwoCurves, "New Sens: Bad allocation request", tooLarge},
      {"huge.zip", std::string("PK\x03\x04\x14", 5) + std::string(20, 'x'), "New Sens: Bad allocation request", tooLarge},
      // A method file too large to read leaves the analysis as it was.
      {"huge.kvx", "Kelvaris method file\n", "File Load Error: Method file open failure",
       tooLarge + "\nThe analysis was left as it was."},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.head);
    // truncate extends the small file with a hole, so only its first bytes are real. Where the
    // filesystem refuses, GTEST_SKIP ends the whole test, not just this case.
    if (truncate(path.c_str(), size) != 0) GTEST_SKIP() << "no sparse files here";
    ws.ClearMessages();
    EXPECT_FALSE(form().Load({.paths = {path}}).loaded) << c.name;
    // Unlike the short-file cases, every message here has a third line with the size reason.
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{c.message + "\n" + path + "\n" + c.reason})) << c.name;
    EXPECT_EQ(e().Stage(stRaw).Response, before.Response) << c.name;
    EXPECT_FALSE(app.ProgForm->Form.Visible()) << c.name;
  }
}

TEST_F(LoadTest, AStageTheExperimentCannotSizeIsSaidWithTheAllocationMessage) {
  ws.ClearMessages();
  // A zero in either size argument is refused, and each refusal adds its own warning, hence two
  // messages.
  EXPECT_FALSE(e().AllocateStage(stZero, 0, 10));
  EXPECT_FALSE(e().AllocateStage(stZero, 3, 0));
  ASSERT_EQ(ws.Messages().size(), 2u);
  EXPECT_EQ(ws.Messages()[0].text, "Bad allocation request");
  EXPECT_EQ(ws.Messages()[0].caption, "New Sens");
  EXPECT_EQ(ws.Messages()[0].icon, MsgIcon::Warning);
}

// A reader's plain message shows without a sign, its warning with one.
TEST_F(LoadTest, ReadersMessagesKeepTheirIcons) {
  // The same two kinds of unreadable file as in the failed-load cases, checked only for the icon
  // each message carries.
  const struct {
    const char* name;
    std::string content;
    MsgIcon icon;
  } cases[] = {
      {"odd.txt", "1\t2\t3\n4\t5\t6\n7\t8\t9\n10\t11\t12\n", MsgIcon::None},
      {"tagged.txt", "<FILEVERSION>2\n<T_>CYCLE<TX>\n\x1e\x1e\x1e" "A\n</T_>\n<T_>XYMULTISPOTDATA<TX>\n\x1e\x1e" "1\x1e" "0\x1e\n</T_>\n",
       MsgIcon::Warning},
  };
  for (const auto& c : cases) {
    ws.ClearMessages();
    EXPECT_FALSE(form().Load({.paths = {dir.Write(c.name, c.content)}}).loaded) << c.name;
    ASSERT_EQ(ws.Messages().size(), 1u) << c.name;
    EXPECT_EQ(ws.Messages()[0].icon, c.icon) << c.name;
  }
}

TEST_F(LoadTest, TwentyBytesAreEnoughNineteenAreNot) {
  // "0\t1.25\n" is 7 bytes, "1\t2.5\n" 6 and "2\t3.75\n" 7: 20 in all. Shortening the last value
  // to 3.7 makes 19, which is refused.
  EXPECT_TRUE(form().Load({.paths = {dir.Write("20.txt", "0\t1.25\n1\t2.5\n2\t3.75\n")}}).loaded);
  EXPECT_EQ(std::string("0\t1.25\n1\t2.5\n2\t3.75\n").size(), 20u);
  EXPECT_FALSE(form().Load({.paths = {dir.Write("19.txt", "0\t1.25\n1\t2.5\n2\t3.7\n")}}).loaded);
}

TEST_F(LoadTest, UnopenableFilesNameTheFileAndTheReason) {
  const std::string folder = dir.Path() + "/runs";
  // A real folder, so loading it fails for being a folder rather than for being missing.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  struct Case {
    std::string path, reason;
  } cases[] = {
      {dir.Path() + "/missing.txt", "The file does not exist."},
      {folder, "It is a folder, not a file."},
      {dir.Write("plain", "0\t1\n1\t2\n2\t3\n3\t4\n") + "/run.txt", "A part of its path is not a folder."},
  };
  for (const Case& c : cases) {
    ws.ClearMessages();
    EXPECT_FALSE(form().Load({.paths = {c.path}}).loaded) << c.path;
    ASSERT_EQ(ws.Messages().size(), 1u) << c.path;
    EXPECT_EQ(ws.Messages()[0].caption, "File Read Error");
    EXPECT_EQ(ws.Messages()[0].text, "Unable to open file\n" + c.path + "\n" + c.reason);
    EXPECT_EQ(ws.Messages()[0].icon, MsgIcon::Warning);
    // The same failure with showMessages off must add nothing, so the count stays at one.
    EXPECT_FALSE(form().Load({.paths = {c.path}, .showMessages = false}).loaded);
    EXPECT_EQ(ws.Messages().size(), 1u) << "no messages when not asked for";
  }
  // None of the failed paths reaches the recent list.
  EXPECT_TRUE(app.TitleForm->Recent.files.empty());
}

TEST_F(LoadTest, SeveralFilesAreLoadedInOrderFromTheirFolder) {
  dir.Write("a.txt", kTwoCurves);
  dir.Write("b.txt", "0\t5.5\n1\t6.5\n2\t7.5\n3\t8.5\n");
  // For a multiple selection the result's path is the folder and names holds the files, which are
  // loaded in the listed order.
  OpenDialogResult r = Chosen(dir.Path());
  r.names = {"a.txt", "b.txt"};
  ws.QueueOpenResult(r);
  form().LoadButtonClick();
  EXPECT_EQ(form().DataFilePath, dir.Path() + "/b.txt");
  // The last file loaded becomes the data file and heads the recent list, with earlier ones after
  // it.
  EXPECT_EQ(app.TitleForm->Recent.files, (std::vector<std::string>{dir.Path() + "/b.txt", dir.Path() + "/a.txt"}));
  // Merge is set for the later files of a multi-file load and restored to the chosen value at the
  // end.
  EXPECT_FALSE(form().Merge) << "the chosen value is put back";
}

TEST_F(LoadTest, RecentListEntriesLoadOrOpenTheDialog) {
  const std::string path = dir.Write("run.txt", kTwoCurves);
  app.TitleForm->AddRecent(path);
  form().FileListMenu.Popup();
  // After one AddRecent the popup has three entries. The test uses index 0 for the folder and
  // index 2 for the file.
  ASSERT_EQ(form().FileListMenu.Items().size(), 3u);
  form().FileListMenu.Choose(2);  // the file
  EXPECT_TRUE(e().DataLoaded);
  EXPECT_EQ(form().DataFilePath, path);

  form().FileListMenu.Choose(0);  // the folder: the dialog opens there
  ASSERT_EQ(ws.OpenRequests().size(), 1u);
  EXPECT_EQ(ws.OpenRequests()[0].startFolder, dir.Path() + "/");
}

// A load that would replace an analysis with changes no method holds asks
// first, by every route; No leaves everything as it was. A fresh load, a
// saved method and a merge that keeps the analysis ask nothing.
TEST_F(LoadTest, ReplacingAnAnalysisWithUnsavedChangesAsksFirst) {
  const std::string run = dir.Write("run.txt", kTwoCurves);
  const std::string other = dir.Write("other.txt", "0\t5\t0\t50\n1\t6\t1\t60\n2\t7\t2\t70\n");
  // Picks the file entry whose caption is the path, skipping folder entries by their tag. It fails
  // the test if none matches.
  auto recentEntry = [&](const std::string& path) {
    form().FileListMenu.Popup();
    const auto& items = form().FileListMenu.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].tag == TTitleForm::kFileTag && items[i].caption == path) return form().FileListMenu.Choose(static_cast<int>(i));
    ADD_FAILURE() << path << " is not in the recent list";
  };
  // The three routes by which a file replaces the analysis, each expected to ask the same
  // question.
  const struct Route {
    const char* name;
    std::function<void(const std::string&)> load;
  } routes[] = {
      {"Load", [&](const std::string& path) { ws.QueueOpenResult(Chosen(path)); form().LoadButtonClick(); }},
      {"recent file", recentEntry},
      {"drop", [&](const std::string& path) { form().LoadDroppedFile(path); }},
  };
  // The question names only the file, not its folder.
  const std::string question = "The analysis has changes that have not been saved.\nDo you want to load other.txt and lose them?";
  for (const Route& route : routes) {
    // Reloading run starts each route from a fresh analysis. AddRecent makes sure the recent route
    // can find other.
    form().LoadOneFile(run);
    app.TitleForm->AddRecent(other);
    ASSERT_EQ(form().DataFilePath, run) << route.name;
    form().ZeroCheck.UserClick();  // a change a method would keep
    ws.ClearMessages();
    // The queued No answers the question the next load asks, and the form must then leave the run
    // and the switch untouched.
    ws.QueueAnswer(MsgResult::No);
    route.load(other);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Load: " + question}) << route.name;
    EXPECT_EQ(ws.Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(form().DataFilePath, run) << route.name << ": No keeps the analysis";
    EXPECT_TRUE(form().ZeroCheck.Checked()) << route.name;
    ws.QueueAnswer(MsgResult::Yes);
    route.load(other);
    EXPECT_EQ(form().DataFilePath, other) << route.name;
    ws.ClearMessages();
    // Loading again right after a load asks nothing, because nothing has changed since.
    route.load(run);
    EXPECT_TRUE(MessageTexts().empty()) << route.name << ": a run just loaded has nothing to lose";
  }

  form().ZeroCheck.UserClick();
  SaveDialogResult saved;
  saved.outcome = DialogOutcome::Accepted;
  saved.path = dir.Path() + "/saved.kvx";
  ws.QueueSaveResult(saved);
  // A successful method save marks the analysis as saved, so the drop that follows asks nothing.
  form().SaveMethodButtonClick();
  ws.ClearMessages();
  form().LoadDroppedFile(other);
  EXPECT_TRUE(MessageTexts().empty()) << "the saved method holds every change";

  form().ZeroCheck.UserClick();
  OpenDialogResult merge = Chosen(run);
  // Merge checked and Clear method not, so the analysis stays and the run is added: 2 + 2 = 4
  // curves.
  merge.options = {{"Clear method", false, true}, {"Load associated data", true, false}, {"Merge", true, true}};
  ws.QueueOpenResult(merge);
  form().LoadButtonClick();
  EXPECT_TRUE(MessageTexts().empty()) << "a merge without Clear method keeps the analysis";
  EXPECT_EQ(e().Stage(stRaw).CurveCount, 4);
}

// Every change a method keeps counts, the curves' own too: a switch, a
// hidden curve, a changed value.
TEST_F(LoadTest, EveryChangeAMethodKeepsIsUnsaved) {
  const std::string run = dir.Write("run.txt", kTwoCurves);
  // A form switch, a curve flag and a single response value. Each alone must count as unsaved.
  const std::function<void()> changes[] = {
      [&] { form().ZeroCheck.UserClick(); },
      [&] { e().Stage(stRaw).CurveFlags[1] |= cfHiddenInjection; },
      [&] { e().Stage(stRaw).ResponseOf(1)[2] += 0.5; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    ASSERT_TRUE(form().Load({.paths = {run}}).loaded);
    // Replaying and then noting the save gives a clean starting point for each change, checked
    // before it is made.
    form().ReplayLoadedAnalysis();
    form().NoteAnalysisSaved();
    ASSERT_FALSE(form().HasUnsavedChanges()) << i;
    changes[i]();
    EXPECT_TRUE(form().HasUnsavedChanges()) << i;
  }
}

// Looking at every page of an analysed method is no change.
TEST_F(LoadTest, LookingAtThePagesOfALoadedMethodChangesNothing) {
  const std::string method = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx";
  form().LoadOneFile(method);
  ASSERT_TRUE(e().StageExists(stKinetics));
  for (int page = 0; page < kPageCount; ++page) {
    // UserSelect returns false where a page cannot be entered. Here every page must open, since
    // the method holds analysed data.
    EXPECT_TRUE(form().Pages.UserSelect(page)) << page;
    // Idle processing runs after each page so any work it defers is done before the final check.
    form().ApplicationIdle();
  }
  EXPECT_FALSE(form().HasUnsavedChanges());
}

// Save method writes into the folder the dialog gives, says where, and
// names the file and the reason when it cannot.
TEST_F(LoadTest, SaveMethodSaysWhereItSavedOrWhyNot) {
  form().LoadOneFile(dir.Write("run.txt", kTwoCurves));
  const std::vector<std::string> recent = app.TitleForm->Recent.files;
  // Queues the save path, clears old messages and returns only what this save reports.
  auto save = [&](const std::string& path) {
    SaveDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = path;
    ws.QueueSaveResult(chosen);
    ws.ClearMessages();
    form().SaveMethodButtonClick();
    return MessageTexts();
  };
  struct Case {
    std::string path, message;
  } failures[] = {
      {dir.Path() + "/gone/m.kvx", "Save Error: Failed to open file\n" + dir.Path() + "/gone/m.kvx\nIts folder does not exist."},
      {dir.Path(), "Save Error: Failed to open file\n" + dir.Path() + "\nIt is a folder, not a file."},
      {"", "Save Error: Failed to open file\nThe dialog gave no file name: nothing was saved."},
  };
  for (const Case& c : failures) {
    EXPECT_EQ(save(c.path), std::vector<std::string>{c.message}) << c.path;
    EXPECT_EQ(app.TitleForm->Recent.files, recent) << c.path;
  }
  const std::string path = dir.Path() + "/m.kvx";
  EXPECT_EQ(save(path), std::vector<std::string>{"Save Method: Method saved as\n" + path});
  // The saved method file starts with the program name, read from its first eight bytes.
  EXPECT_EQ(ReadFileHead(path, 8).bytes, "Kelvaris");
  EXPECT_EQ(app.TitleForm->Recent.files.front(), path);
}

// The current folder, changed for the life of the object.
class InFolder {
 public:
  // The current folder is read into buffer_ before before_ is built from it, which depends on
  // buffer_ being declared first. If getcwd fails, the destructor returns to "/".
  explicit InFolder(const std::string& folder) : before_(getcwd(buffer_, sizeof buffer_) ? buffer_ : "/") { Go(folder); }
  ~InFolder() { Go(before_); }
  // EXPECT rather than ASSERT, so a failed chdir is recorded but the constructor and destructor
  // still finish.
  void Go(const std::string& folder) { EXPECT_EQ(chdir(folder.c_str()), 0) << folder; }

 private:
  char buffer_[4096];
  std::string before_;
};

// A file named at start by a relative name is kept by its absolute path:
// from another folder its recent entry opens it, and the dialogs open in
// its folder.
TEST(StartUp, AFileNamedRelativelyIsKeptByItsAbsolutePath) {
  test::TempDir dir, elsewhere;
  const std::string path = dir.Write("demo_run.txt", kTwoCurves);
  // Declared after both temp folders, so it is destroyed first and restores the old current folder
  // before they are removed.
  InFolder here(dir.Path());
  HeadlessWindowSystem ws;
  // The run is named relatively and resolved against the folder entered just above. It loads only
  // at the first paint.
  TApplication app(ws, {"demo_run.txt"}, "");
  TMainForm& form = *app.MainForm;
  form.FormPaint();
  ASSERT_TRUE(form.Experiment.DataLoaded);
  EXPECT_EQ(app.TitleForm->Recent.files, std::vector<std::string>{path});
  EXPECT_EQ(app.TitleForm->Recent.folders, std::vector<std::string>{dir.Path() + "/"});
  EXPECT_EQ(form.DataFilePath, path);

  here.Go(elsewhere.Path());
  // Clearing the analysis and marking it saved means the recent entry loads without the
  // unsaved-changes question.
  form.ResetExperiment();
  form.NoteAnalysisSaved();
  form.FileListMenu.Popup();
  // Entry 2 is the file. It loads although the current folder is now elsewhere, because the stored
  // path is absolute.
  form.FileListMenu.Choose(2);
  EXPECT_TRUE(ws.Messages().empty()) << ws.Messages()[0].text;
  EXPECT_TRUE(form.Experiment.DataLoaded);
  form.LoadButtonClick();  // cancelled
  form.SaveMethodButtonClick();
  ASSERT_EQ(ws.OpenRequests().size(), 1u);
  ASSERT_EQ(ws.SaveRequests().size(), 1u);
  EXPECT_EQ(ws.OpenRequests()[0].startFolder, dir.Path() + "/");
  EXPECT_EQ(ws.SaveRequests()[0].startFolder, dir.Path() + "/");
}

TEST(StartUp, WindowsAreCreatedInOrderAndTheCommandLineFileLoadsAtFirstPaint) {
  test::TempDir dir;
  const std::string path = dir.Write("start.txt", kTwoCurves);
  HeadlessWindowSystem ws;
  TApplication app(ws, {path}, "");
  // The exact order in which the application creates its windows.
  EXPECT_EQ(app.CreationOrder(),
            (std::vector<std::string>{"TitleForm", "MainForm", "HideDialog", "GraphPropDlg", "PrintPropDialog",
                                      "ProgForm", "TableDialog", "ChopDialog", "SavePlotDialog", "KinOptionsDlg",
                                      "PleaseWaitDlg", "FitProgDialog", "ReorderDialog"}));
  TMainForm& form = *app.MainForm;
  EXPECT_FALSE(form.Form.Visible());
  // Before the first paint the window is hidden and nothing is loaded, even with a command-line
  // file.
  EXPECT_FALSE(form.Experiment.DataLoaded);
  EXPECT_EQ(form.Pages.PageAt(pgCompound).caption, "Compound") << "the reset's caption";
  form.FormPaint();
  EXPECT_TRUE(form.Experiment.DataLoaded);
  EXPECT_EQ(form.Form.Caption(), "Kelvaris - start");
  // A second paint must not load again, or the recent list would still hold one entry but the run
  // would be reread.
  form.FormPaint();  // only the first paint loads
  EXPECT_EQ(app.TitleForm->Recent.files.size(), 1u);
}

TEST(StartUp, ClosingAsksAndNoKeepsTheProgramRunning) {
  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  ws.QueueAnswer(MsgResult::No);
  // Answering No makes the close query return false.
  EXPECT_FALSE(app.MainForm->FormCloseQuery());
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].text, "Exit Kelvaris?");
  EXPECT_EQ(ws.Messages()[0].caption, "Close");
  EXPECT_EQ(ws.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ws.Messages()[0].icon, MsgIcon::Question);
  ws.QueueAnswer(MsgResult::Yes);
  EXPECT_TRUE(app.MainForm->FormCloseQuery());
  app.MainForm->FormClose();
  // Closing the form also closes help, counted once by the window system.
  EXPECT_EQ(ws.HelpClosed(), 1);
}

TEST(StartUp, PagesCannotBeLeftWithoutDataAndHelpFollowsThePage) {
  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  TMainForm& form = *app.MainForm;
  // Without data the zero page cannot be entered, and the scheme page stays active.
  EXPECT_FALSE(form.Pages.UserSelect(pgZero));
  EXPECT_EQ(form.Pages.ActivePageIndex(), pgScheme);
  form.HelpButton.Click();
  form.Experiment.DataLoaded = true;
  EXPECT_TRUE(form.Pages.UserSelect(pgZero));
  form.HelpButton.Click();
  // Help opens the contents for the scheme page and the page's own topic once the zero page is
  // active.
  EXPECT_EQ(ws.HelpTopics(), (std::vector<std::string>{"Kelvaris2.chm::/contents/contents.htm",
                                                       "Kelvaris2.chm::/analysis_pages/zero_page/zero_page.htm"}));
}

}  // namespace
}  // namespace kelvaris
