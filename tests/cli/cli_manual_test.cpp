// kelvaris-cli's own words about itself: --help, its manual page, --version
// and the lists a shell's completion asks for.
#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kelvaris {
namespace {

std::string RunOut(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
  return out.str();
}

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(KELVARIS_SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(in) << relative;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manual page as a reader sees its option names: roff writes "-" as "\-".
std::string ManualText() {
  std::string text = SourceFile("packaging/man/kelvaris-cli.1.in");
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
  return text;
}

std::set<std::string> OptionsIn(const std::string& text, const std::regex& pattern) {
  std::set<std::string> options;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m)
    options.insert((*m)[1].str());
  return options;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CliManual, EveryOptionOfHelpIsDescribedInTheManualPage) {
  const std::set<std::string> named = OptionsIn(RunOut({"--help"}), std::regex(R"((--[a-z0-9][a-z0-9-]*))"));
  // The three forms and the options every page of the tool has are there.
  for (const char* option : {"--method", "--merge-results", "--list-runs", "--json", "--version", "--list-controls"})
    EXPECT_TRUE(named.count(option)) << option;
  const std::string manual = ManualText();
  for (const std::string& option : named)
    EXPECT_TRUE(std::regex_search(manual, std::regex(option + "(?![a-z0-9-])"))) << option << " is not in kelvaris-cli.1";
}

// An option the manual describes under its own heading that --help no longer
// names is one the tool dropped or renamed.
TEST(CliManual, EveryOptionTheManualDescribesIsOneHelpNames) {
  const std::set<std::string> described = OptionsIn(ManualText(), std::regex(R"(\.TP\n\.[BI]+ (--[a-z0-9-]+))"));
  EXPECT_GT(described.size(), 20u);
  const std::string help = RunOut({"--help"});
  for (const std::string& option : described)
    EXPECT_TRUE(std::regex_search(help, std::regex(option + "(?![a-z0-9-])"))) << option << " is not in --help";
}

TEST(CliManual, VersionIsTheProjectVersion) {
  std::smatch version;
  const std::string cmake = SourceFile("CMakeLists.txt");
  ASSERT_TRUE(std::regex_search(cmake, version, std::regex(R"(project\(Kelvaris VERSION ([0-9.]+))")));
  EXPECT_EQ(RunOut({"--version"}), "kelvaris-cli " + version[1].str() + "\n");
}

// What the completion offers must be what the tool takes: each listed page
// opens, the controls are each named once, the main window's and the
// dialogs' alike, and none that takes no argument.
TEST(CliManual, TheListedPagesAndControlsAreTheOnesTheToolTakes) {
  const std::vector<std::string> pages = Lines(RunOut({"--list-pages"}));
  EXPECT_EQ(pages.front(), "Data");
  EXPECT_EQ(pages.back(), "Result");
  for (const std::string& page : pages) RunOut({"--page", page});

  const std::vector<std::string> controls = Lines(RunOut({"--list-controls"}));
  const std::set<std::string> distinct(controls.begin(), controls.end());
  EXPECT_EQ(distinct.size(), controls.size()) << "a control is listed twice";
  struct Case {
    const char* name;
    bool listed;
  };
  // Main window controls and a dialog's; labels take no argument.
  for (const Case& c : {Case{"SampleGrid", true}, Case{"ZeroCheck", true}, Case{"FitButton", true},
                        Case{"ToPlot", true}, Case{"ListByGroup", true}, Case{"DoneButton", true},
                        Case{"AlignCurveLabel", false}})
    EXPECT_EQ(distinct.count(c.name) == 1, c.listed) << c.name;
}

}  // namespace
}  // namespace kelvaris
