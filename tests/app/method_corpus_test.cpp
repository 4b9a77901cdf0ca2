// Every method file kept with the program (the demo and the saved methods
// in tests/data/methods) reads into a window and is saved again byte for
// byte, apart from the time stamp and the date the text form puts before
// its curve labels; of a file whose results are recomputed on loading, the
// settings before the Bound line and the curves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// The files kept with the program: binary and text curves, escaped texts,
// most stage switches, a kinetic fit with its status line. `exact`: saved
// from the analysis as it was loaded, so every result comes back; the stage
// switches were changed after the demo's kinetic fit, and text curves are
// rounded, so the residuals recomputed on loading differ from those saved.
struct KeptMethod {
  std::string path;
  bool exact;
};

std::vector<KeptMethod> KeptMethods() {
  return {{std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx", true},
          {test::DataFile("methods/kinetics_bin.kvx"), true},
          {test::DataFile("methods/stages_bin.kvx"), false},
          {test::DataFile("methods/demo_text.kvx"), false},
          {test::DataFile("methods/escaped_text.kvx"), false}};
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The method apart from its time stamp and the date of its text curves.
std::string Comparable(const std::string& method) {
  const std::size_t first = method.find('\n');
  const std::size_t second = method.find('\n', first + 1);
  std::string text = method.substr(0, first + 1) + method.substr(second + 1);
  const std::size_t data = text.find("Input data:\n");
  if (data == std::string::npos) return text;
  const std::size_t header = data + 12, end = text.find('\n', header);
  const std::string labels = std::regex_replace(text.substr(header, end - header), std::regex("[0-9]{6}a Fc="), "a Fc=");
  return text.replace(header, end - header, labels);
}

// The method a window saves after loading the file at `path` with its curves.
std::string SavedAfterLoading(const std::string& path, bool asText) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& f = *app.MainForm;
  f.Experiment.Busy = true;
  EXPECT_TRUE(f.Load({.paths = {path}}).loaded);
  EXPECT_TRUE(f.Experiment.DataLoaded);
  f.RunChain(stRaw);
  f.Experiment.Busy = false;
  return f.MethodText(true, asText);
}

TEST(MethodCorpusTest, EveryKeptMethodIsSavedAgainAsItWas) {
  for (const auto& [path, exact] : KeptMethods()) {
    SCOPED_TRACE(path);
    const std::string before = Bytes(path);
    ASSERT_FALSE(before.empty());
    const bool asText = before.find("Input data:\n") != std::string::npos;
    const std::string after = SavedAfterLoading(path, asText);
    ASSERT_FALSE(after.empty());
    if (exact) {
      EXPECT_EQ(Comparable(after), Comparable(before));
      EXPECT_EQ(after.size(), before.size());
      continue;
    }
    const std::string x = Comparable(after), y = Comparable(before);
    const char* data = asText ? "Input data:\n" : "Input bin 1:\n";
    ASSERT_NE(y.find("\nBound:"), std::string::npos);
    ASSERT_NE(y.find(data), std::string::npos);
    EXPECT_EQ(x.substr(0, x.find("\nBound:")), y.substr(0, y.find("\nBound:")));
    EXPECT_TRUE(x.compare(x.find(data), std::string::npos, y, y.find(data)) == 0) << "the curves differ";
  }
}

// A method saved from a loaded one, with its results recomputed, is itself
// saved again byte for byte: reading and writing lose and add nothing.
TEST(MethodCorpusTest, AMethodSavedFromAKeptOneIsSavedAgainAsItWas) {
  for (const auto& [path, exact] : KeptMethods()) {
    SCOPED_TRACE(path);
    const std::string kept = Bytes(path);
    const bool asText = kept.find("Input data:\n") != std::string::npos;
    const std::string saved = SavedAfterLoading(path, asText);
    ASSERT_FALSE(saved.empty());
    const test::TempDir dir;
    const std::string copy = dir.Write("copy.kvx", saved);
    EXPECT_EQ(Comparable(SavedAfterLoading(copy, asText)), Comparable(saved));
  }
}

}  // namespace
}  // namespace kelvaris
