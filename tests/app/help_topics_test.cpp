// The help topics ship with the program: every topic the code asks for must
// exist, and every link inside the topics must lead somewhere.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "platform/headless_window_system.h"

namespace kelvaris {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KELVARIS_SOURCE_DIR;
const fs::path kHelp = kSource / "help";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Topic paths named in string literals of the sources, with where they were found.
std::map<std::string, std::string> TopicsNamedInSources() {
  static const std::regex literal(R"re("([A-Za-z0-9_./-]+\.htm)(#[A-Za-z0-9_-]*)?")re");
  std::map<std::string, std::string> topics;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string text = ReadText(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
      topics.emplace((*m)[1].str(), fs::relative(entry.path(), kSource).string());
  }
  return topics;
}

std::vector<fs::path> HelpFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kHelp))
    if (entry.is_regular_file() && entry.path().extension() == ".htm") files.push_back(entry.path());
  return files;
}

struct Link {
  std::string target;  // path part, relative to the topic's folder
  std::string anchor;  // after '#', may be empty
};

// href and src attributes, leaving out web and mail addresses.
std::vector<Link> LinksIn(const std::string& html) {
  static const std::regex attribute(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
  std::vector<Link> links;
  for (std::sregex_iterator m(html.begin(), html.end(), attribute), end; m != end; ++m) {
    const std::string value = (*m)[1].str();
    if (value.find("://") != std::string::npos || value.rfind("mailto:", 0) == 0) continue;
    const size_t hash = value.find('#');
    links.push_back({value.substr(0, hash), hash == std::string::npos ? "" : value.substr(hash + 1)});
  }
  return links;
}

bool HasAnchor(const std::string& html, const std::string& anchor) {
  return html.find("name=\"" + anchor + "\"") != std::string::npos ||
         html.find("id=\"" + anchor + "\"") != std::string::npos;
}

TEST(HelpTopics, EveryTopicNamedInTheCodeShipsWithTheProgram) {
  const auto topics = TopicsNamedInSources();
  // The page table and the reorder dialog name topics, so an empty list means
  // the scan itself broke.
  ASSERT_GE(topics.size(), 13u);
  EXPECT_TRUE(topics.count("contents/contents.htm"));
  EXPECT_TRUE(topics.count("analysis_pages/zero_page/zero_page.htm"));
  for (const auto& [topic, where] : topics)
    EXPECT_TRUE(fs::is_regular_file(kHelp / topic)) << topic << " (named in " << where << ") is missing from help/";
}

TEST(HelpTopics, LinksResolveAndEveryTopicIsReachableFromTheContents) {
  const auto files = HelpFiles();
  ASSERT_FALSE(files.empty());
  std::set<fs::path> reached;
  std::vector<fs::path> queue{fs::weakly_canonical(kHelp / "contents/contents.htm")};
  while (!queue.empty()) {
    const fs::path topic = queue.back();
    queue.pop_back();
    if (!reached.insert(topic).second) continue;
    const std::string html = ReadText(topic);
    EXPECT_NE(html.find("<title>"), std::string::npos) << topic << " has no title";
    for (const Link& link : LinksIn(html)) {
      const fs::path target = link.target.empty() ? topic : fs::weakly_canonical(topic.parent_path() / link.target);
      const std::string from = fs::relative(topic, kHelp).string();
      if (!fs::is_regular_file(target)) {
        ADD_FAILURE() << from << " links to missing " << link.target;
        continue;
      }
      if (!link.anchor.empty()) {
        EXPECT_TRUE(HasAnchor(ReadText(target), link.anchor)) << from << " links to missing anchor " << link.target
                                                              << "#" << link.anchor;
      }
      if (target.extension() == ".htm") queue.push_back(target);
    }
  }
  for (const fs::path& file : files)
    EXPECT_TRUE(reached.count(fs::weakly_canonical(file))) << fs::relative(file, kHelp) << " cannot be reached from the contents";
}

// The help and the README call pages, buttons and keys what the window
// calls them: a page by its tab (not a designed name the tab does not
// show), the Result page's buttons by their captions, the table menu's
// commands with the keys the menu shows.
TEST(HelpTopics, TheHelpNamesPagesButtonsAndKeysAsTheWindowDoes) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form = *app.MainForm;
  std::vector<std::pair<fs::path, std::string>> texts;
  for (const fs::path& file : HelpFiles()) texts.emplace_back(file, ReadText(file));
  texts.emplace_back(kSource / "README.md", ReadText(kSource / "README.md"));
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (int p = 0; p < form.Pages.PageCount(); ++p) {
    const std::string designed = PageInfo(p).caption, shown = form.Pages.PageAt(p).caption;
    if (lower(designed) == lower(shown)) continue;
    const std::regex word("\\b" + designed + "\\b");
    for (const auto& [file, text] : texts)
      EXPECT_FALSE(std::regex_search(text, word)) << fs::relative(file, kSource) << " says \"" << designed
                                                  << "\" where the tab says \"" << shown << "\"";
  }

  const std::string result = ReadText(kHelp / "analysis_pages/result_page/result_page.htm");
  for (const Action* button : {&form.ShowLigandButton, &form.ShowAnalyteButton, &form.ShowTimeButton,
                               &form.ShowConcButton, &form.ShowTrendButton, &form.ShowModelButton,
                               &form.ShowResidualButton})
    EXPECT_NE(result.find("<td>" + button->Caption() + "</td>"), std::string::npos) << button->Caption();

  const std::string data = ReadText(kHelp / "contents/data_page.htm");
  form.TablePopupPopup();
  int named = 0;
  for (const Menu::Item& item : form.TablePopup.Items()) {
    if (item.caption != "Chop..." && item.caption != "Reorder..." && item.caption != "Units...") continue;
    ++named;
    EXPECT_NE(data.find("<td>" + item.caption + "</td><td>" + item.shortcut + "</td>"), std::string::npos)
        << item.caption << " " << item.shortcut;
  }
  EXPECT_EQ(named, 3);
}

}  // namespace
}  // namespace kelvaris
