/*
 * Tests for the recent folders and files: ParseSettings and FormatSettings turn settings text into
 * RecentLists and back, AddRecent keeps the lists ordered, TTitleForm reads the file when it is
 * built and writes it when it is destroyed, and DefaultSettingsFiles picks where the file lives.
 * The text holds folder lines, then a line beginning with a dash, then file lines, and may end
 * with a "-window WxH" line. The Environment helper sets or removes a variable for one scope, so
 * location cases do not leak into each other. The last test drives the splash timers with the
 * headless clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/recent_lists.h"
#include "app/title_form.h"
#include "import/file_bytes.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using Lines = std::vector<std::string>;

// Each case gives the text and the folders and files it must yield; why is printed on a mismatch
// to name the rule that case holds.
TEST(Settings, ReadingRules) {
  struct Case {
    std::string text;
    Lines folders, files;
    const char* why;
  } cases[] = {
      {"", {}, {}, "empty file"},
      {"/a/\n/b/\n-\n/a/x.txt\n", {"/a/", "/b/"}, {"/a/x.txt"}, "folders, dash, files"},
      {"\n/a/\n\n-\n\n/a/x.txt\n\n", {"/a/"}, {"/a/x.txt"}, "empty lines are skipped"},
      {"/a/\n-\n/a/x\n-\n/a/y\n", {"/a/"}, {"/a/x", "/a/y"}, "a second dash is ignored"},
      {"/a/\n--old\n/a/x\n", {"/a/"}, {"/a/x"}, "any line beginning with - separates"},
      {"/a/\r\n-\r\n/a/x\r\n", {"/a/"}, {"/a/x"}, "CR LF lines"},
      {"/a/\n-\n/a/last", {"/a/"}, {"/a/last"}, "a last line without a line feed keeps its characters"},
      {"1\n2\n3\n4\n5\n6\n7\n-\nf\ng\n", {"1", "2", "3", "4", "5", "6", "7"}, {"f", "g"},
       "lists are not cut when read"},
  };
  for (const auto& c : cases) {
    RecentLists lists = ParseSettings(c.text);
    EXPECT_EQ(lists.folders, c.folders) << c.why;
    EXPECT_EQ(lists.files, c.files) << c.why;
  }
}

// A 600-character line comes back as two folder entries whose concatenation is the whole path, so
// a long line is split, not cut.
TEST(Settings, AnOverLongLineIsReadInPieces) {
  const std::string longPath(600, 'p');
  RecentLists lists = ParseSettings(longPath + "\n-\n");
  ASSERT_EQ(lists.folders.size(), 2u);
  EXPECT_EQ(lists.folders[0] + lists.folders[1], longPath);
}

TEST(Settings, WrittenFileHasExactlyOneDash) {
  // Even empty lists are written with their dash, so the reader can always tell folders from
  // files.
  EXPECT_EQ(FormatSettings({}), "-\n");
  EXPECT_EQ(FormatSettings({{"/a/"}, {"/a/x"}}), "/a/\n-\n/a/x\n");
}

TEST(Settings, TheWindowSizeRidesAfterTheFiles) {
  RecentLists lists{{"/a/"}, {"/a/x"}};
  lists.windowWidth = 1200;
  lists.windowHeight = 800;
  const std::string text = FormatSettings(lists);
  // The size is written on its own dash-led line after the files, so 1200 by 800 gives "-window
  // 1200x800".
  EXPECT_EQ(text, "/a/\n-\n/a/x\n-window 1200x800\n");
  const RecentLists back = ParseSettings(text);
  EXPECT_EQ(back.files, Lines{"/a/x"}) << "the size line is not a file";
  EXPECT_EQ(back.windowWidth, 1200);
  EXPECT_EQ(back.windowHeight, 800);
  // Nonsense sizes are dropped; before the dash the line still separates.
  EXPECT_EQ(ParseSettings("-\n-window 0x5\n").windowWidth, 0);
  EXPECT_EQ(ParseSettings("-\n-window 99999999x5\n").windowWidth, 0);
  // Here the -window line comes before any dash, so it acts as the separator: /a/ is a folder and
  // /b is a file.
  EXPECT_EQ(ParseSettings("/a/\n-window 10x10\n/b\n").files, Lines{"/b"});
}

// Seven folders are read without cutting. Adding a file puts its folder first and keeps five, so
// /5/, /6/ and /7/ fall off. The second add differs only in case, so it replaces the first entries
// in place, and the new spelling wins. A path with backslashes gives a folder that ends in a
// backslash.
TEST(RecentListsTest, AddingMovesToTheFrontIgnoringCaseAndKeepsFive) {
  RecentLists lists = ParseSettings("/1/\n/2/\n/3/\n/4/\n/5/\n/6/\n/7/\n-\n/1/a\n/2/b\n");
  lists.AddRecent("/DATA/run.txt");
  EXPECT_EQ(lists.folders, (Lines{"/DATA/", "/1/", "/2/", "/3/", "/4/"}));
  EXPECT_EQ(lists.files, (Lines{"/DATA/run.txt", "/1/a", "/2/b"}));
  lists.AddRecent("/data/Run.txt");
  EXPECT_EQ(lists.folders, (Lines{"/data/", "/1/", "/2/", "/3/", "/4/"}));
  EXPECT_EQ(lists.files, (Lines{"/data/Run.txt", "/1/a", "/2/b"}));
  lists.AddRecent("C:\\runs\\b.txt");
  EXPECT_EQ(lists.folders[0], "C:\\runs\\");
}

// The form reads the file when it is built, and InitialFolder is the first folder. It writes the
// file back when it leaves scope at the closing brace. The menu lists folders, then a dash item,
// then files, newest first.
TEST(TitleFormTest, ReadsAtCreationAndWritesAtTheEnd) {
  test::TempDir dir;
  const std::string ini = dir.Write("Kelvaris2.ini", "/r/\n-\n/r/a.txt\n");
  HeadlessWindowSystem ws;
  ws.SetProgramFolder(dir.Path() + "/");
  {
    TTitleForm title(ws, ini);
    EXPECT_EQ(title.InitialFolder, "/r/");
    title.AddRecent("/s/b.txt");
    Menu menu("FileListMenu");
    title.FillRecentMenu(menu);
    std::vector<std::string> captions;
    for (const auto& item : menu.Items()) captions.push_back(item.caption);
    EXPECT_EQ(captions, (Lines{"/s/", "/r/", "-", "/s/b.txt", "/r/a.txt"}));
  }
  EXPECT_EQ(ReadFileBytes(ini).bytes, "/s/\n/r/\n-\n/s/b.txt\n/r/a.txt\n");
}

// With no settings file the start is the home folder, even though a program folder is set, and the
// menu holds only the dash.
TEST(TitleFormTest, WithoutSettingsTheHomeFolderIsTheStart) {
  test::TempDir dir;
  HeadlessWindowSystem ws;
  ws.SetProgramFolder("/opt/kelvaris/");
  ws.SetHomeFolder(dir.Path() + "/");
  TTitleForm title(ws, dir.Path() + "/missing/Kelvaris2.ini");
  EXPECT_EQ(title.InitialFolder, dir.Path() + "/") << "not the program's folder";
  Menu menu("FileListMenu");
  title.FillRecentMenu(menu);
  ASSERT_EQ(menu.Items().size(), 1u);
  EXPECT_EQ(menu.Items()[0].caption, "-");
}

// An environment variable set (or removed) for the life of the object.
class Environment {
 public:
  // Records whether the variable existed and keeps its old value so the destructor can put it
  // back; a null value removes the variable for the scope.
  Environment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Restores the earlier value, or removes the variable if it did not exist before.
  ~Environment() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// XDG_CONFIG_HOME is used only when it is set, not empty and absolute; otherwise HOME/.config is
// used; with neither variable the path is empty. In every case the former path is the given
// program folder plus Kelvaris2.ini.
TEST(SettingsLocation, TheUserConfigurationFolderNeverThePrograms) {
  test::TempDir dir;
  const std::string program = dir.Path() + "/bin/";  // writable, yet not used
  struct Case {
    const char* xdg;
    const char* home;
    std::string path;
  } cases[] = {
      {"/cfg", "/home/u", "/cfg/Kelvaris/Kelvaris2.ini"},
      {nullptr, "/home/u", "/home/u/.config/Kelvaris/Kelvaris2.ini"},
      {"", "/home/u", "/home/u/.config/Kelvaris/Kelvaris2.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/Kelvaris/Kelvaris2.ini"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Both objects are scoped to the loop body, so each case's variables are restored before the
    // next case sets its own.
    Environment xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    const SettingsFiles files = DefaultSettingsFiles(program);
    EXPECT_EQ(files.path, c.path) << (c.xdg ? c.xdg : "no XDG_CONFIG_HOME");
    EXPECT_EQ(files.formerPath, program + "Kelvaris2.ini");
  }
}

// The settings an older version kept beside the program are read while the
// new file holds no recent entries; the lists are then written to the new
// place only, whose folder is made, and read from there.
TEST(SettingsLocation, TheFormerFileIsReadOnceWhenTheNewOneIsEmpty) {
  test::TempDir dir;
  // XDG_CONFIG_HOME points at the temp folder, so the new file is dir/Kelvaris/Kelvaris2.ini and
  // the former file at dir/Kelvaris2.ini is a different file.
  Environment xdg("XDG_CONFIG_HOME", dir.Path().c_str());
  const SettingsFiles files = DefaultSettingsFiles(dir.Path() + "/bin/");
  const std::string former = dir.Write("Kelvaris2.ini", "/old/\n-\n/old/a.txt\n");
  HeadlessWindowSystem ws;
  {
    TTitleForm title(ws, files.path, former);
    EXPECT_EQ(title.Recent.files, Lines{"/old/a.txt"});
    title.AddRecent("/new/b.txt");
  }
  EXPECT_EQ(ReadFileBytes(files.path).bytes, "/new/\n/old/\n-\n/new/b.txt\n/old/a.txt\n");
  EXPECT_EQ(ReadFileBytes(former).bytes, "/old/\n-\n/old/a.txt\n") << "the former file is left as it was";
  // The former file is rewritten with other entries; the new file now holds entries, so the second
  // form reads only the new file and ignores these.
  dir.Write("Kelvaris2.ini", "/older/\n-\n/older/c.txt\n");
  TTitleForm again(ws, files.path, former);
  EXPECT_EQ(again.Recent.files, (Lines{"/new/b.txt", "/old/a.txt"})) << "the new file, once it holds entries";
}

// Through the headless clock, the main window stays hidden at 2999 ms and shows at 3000 ms. The
// splash hides 500 ms after that, and no timer is left running.
TEST(TitleFormTest, SplashShowsTheMainWindowAfterThreeSecondsAndHidesHalfASecondLater) {
  HeadlessWindowSystem ws;
  TTitleForm title(ws, "");
  Panel mainWindow("MainForm");
  mainWindow.SetVisible(false);
  title.SetMainWindow(&mainWindow);
  ws.AdvanceMs(2999);
  EXPECT_FALSE(mainWindow.Visible());
  ws.AdvanceMs(1);
  EXPECT_TRUE(mainWindow.Visible());
  EXPECT_TRUE(title.Form.Visible());
  ws.AdvanceMs(500);
  EXPECT_FALSE(title.Form.Visible());
  EXPECT_EQ(ws.ActiveTimerCount(), 0);
}

}  // namespace
}  // namespace kelvaris
