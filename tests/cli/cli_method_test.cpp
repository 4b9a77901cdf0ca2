#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <utility>

#include "cli/cli_runner.h"
#include "import/file_bytes.h"
#include "platform/recording_canvas.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

nlohmann::json Summary(std::vector<std::string> args, int& code) {
  std::ostringstream out, err;
  args.push_back("--json");
  code = RunCli(args, out, err);
  return nlohmann::json::parse(out.str());
}

// The stages without the bit a graph sets on the curves it hides, which
// follows the tab on display, not the analysis.
nlohmann::json WithoutDisplayBits(nlohmann::json stages) {
  for (auto& stage : stages)
    for (auto& curve : stage["curves"]) curve["flags"] = curve["flags"].get<long long>() & ~0x400LL;
  return stages;
}

// A run analysed through the tool alone, saved with its data, and loaded
// where the data file no longer exists gives the same summary.
TEST(CliMethod, ASavedMethodReplaysWithoutItsDataFile) {
  test::TempDir dir;
  const std::string data = dir.Write("run.txt", test::IsothermRunText());
  std::vector<std::string> args{data};
  for (int row = 1; row <= 4; ++row) {
    args.push_back("--set");
    args.push_back("SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]);
  }
  for (const char* a : {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15",
                        "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page", "Affinity", "--set",
                        "FitFcTab=#1", "--set", "FitCheck=on"})
    args.push_back(a);
  struct Case {
    const char* dataAsText;
  } cases[] = {{"off"}, {"on"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dataAsText);
    const std::string data2 = dir.Write("run.txt", test::IsothermRunText());
    const std::string method = dir.Path() + "/m.kvx";
    std::vector<std::string> save = args;
    for (const std::string& a : {std::string("--option"), std::string("DataAsText=") + k.dataAsText,
                                 std::string("--save-method"), method})
      save.push_back(a);
    int code = 0;
    const nlohmann::json before = Summary(save, code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(before.contains("affinity"));
    std::remove(data2.c_str());
    // The same page as before: graphs mark the curves they hide.
    const nlohmann::json after = Summary({method, "--page", "Affinity"}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after["data_file"], before["data_file"]);
    EXPECT_EQ(after["caption"], before["caption"]);
    if (std::string(k.dataAsText) == "off") {
      EXPECT_EQ(WithoutDisplayBits(after["stages"]), WithoutDisplayBits(before["stages"]));
      EXPECT_EQ(after["bound"], before["bound"]);
      EXPECT_EQ(after["affinity"][0]["texts"], before["affinity"][0]["texts"]);
    } else {
      EXPECT_EQ(after["bound"].size(), before["bound"].size());
    }
  }
}

TEST(CliMethod, AMovedDataFileIsLocatedOrLeftOut) {
  test::TempDir dir;
  const std::string data = dir.Write("run.txt", test::IsothermRunText());
  const std::string method = dir.Path() + "/m.kvx";
  int code = 0;
  Summary({data, "--option", "SaveAssociatedData=off", "--save-method", method}, code);
  ASSERT_EQ(code, 0);
  const std::string moved = dir.Write("moved.txt", test::IsothermRunText());
  std::remove(data.c_str());
  const nlohmann::json located = Summary({"--locate", moved, method}, code);
  EXPECT_TRUE(located["data_loaded"]);
  EXPECT_EQ(located["data_file"], moved);
  const nlohmann::json without = Summary({method}, code);
  EXPECT_FALSE(without["data_loaded"]);
  ASSERT_FALSE(without["messages"].empty());
  EXPECT_EQ(without["messages"][0]["caption"], "Load Method");
}

// A flow cell keeps its affinity Fit switch when the next run is loaded
// with "Clear method" off (or after a method loaded without its data):
// the new curves fit their KD as the check box says, where they used to
// be left out of the fit ("Not enough points").
TEST(CliMethod, DataLoadedWithoutTheResetKeepsTheAffinityFit) {
  test::TempDir dir;
  const std::string first = dir.Write("run1.txt", test::IsothermRunText());
  const std::string second = dir.Write("run2.txt", test::IsothermRunText());
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> args{first};
  for (int row = 1; row <= 4; ++row) {
    args.push_back("--set");
    args.push_back("SampleGrid[" + std::to_string(row) + ",1]=" + test::kIsothermSamples[row - 1]);
  }
  for (const char* a : {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set", "StartBoundBox=15",
                        "--set", "StopBoundBox=25", "--set", "BoundCheck=on", "--page", "Affinity", "--set",
                        "FitFcTab=#1", "--set", "FitCheck=on", "--option", "SaveAssociatedData=off", "--save-method"})
    args.push_back(a);
  args.push_back(method);
  int code = 0;
  const nlohmann::json analysed = Summary(args, code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(analysed["affinity"][0]["kd"].is_number());
  struct Case {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"next run", [&] {
         std::vector<std::string> a = args;
         a.insert(a.end(), {"--option", "ClearMethod=off", second});
         return a;
       }()},
      {"method without data", {"--option", "LoadAssociatedData=off", method, "--option", "ClearMethod=off", second}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const nlohmann::json j = Summary(k.args, code);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(j.contains("affinity"));
    EXPECT_EQ(j["affinity_flow_cells"][0]["warning"], "");
    ASSERT_TRUE(j["affinity"][0]["kd"].is_number());
    EXPECT_NEAR(j["affinity"][0]["kd"].get<double>() / analysed["affinity"][0]["kd"].get<double>(), 1, 1e-6);
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text part of a method without its time stamp line, and its binary data.
std::pair<std::string, std::string> MethodParts(const std::string& bytes) {
  const std::size_t stamp = bytes.find('\n') + 1;
  const std::size_t data = bytes.find("Input bin 1:\n");
  return {bytes.substr(0, stamp) + bytes.substr(bytes.find('\n', stamp) + 1, data - bytes.find('\n', stamp) - 1),
          data == std::string::npos ? std::string() : bytes.substr(data)};
}

// Kinetic fits with their own links (two curves with a common Rmax of their
// own) and a fitted common injection end go through save, load and save
// again unchanged, and the loaded records equal those fitted (the end
// too, which the Kinetics line keeps to three decimals only).
TEST(CliMethod, KineticFitsAndLinksSurviveTheRoundTrip) {
  test::TempDir dir;
  std::vector<std::string> args{dir.Write("run.txt", synth::HeaderlessText(synth::RunShape{}))};
  const char* cells[] = {"1uM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  for (int k = 0; k < 8; ++k) args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(k + 1) + ",1]=" + cells[k]});
  const std::string first = dir.Path() + "/first.kvx", second = dir.Path() + "/second.kvx";
  args.insert(args.end(), {"--page", "Kinetics", "--set", "KinkakdButton=on", "--set", "StartKinBox=20", "--set",
                           "EndKinBox=80", "--click", "OptionsButton", "--set", "LinkGrid[3,6]=", "--set",
                           "LinkGrid[4,6]=3", "--set", "EndFitCheck=on", "--click", "OK", "--click", "FitButton",
                           "--save-method", first});
  int code = 0;
  nlohmann::json before = Summary(args, code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(before["kinetics"].size(), 7u);
  ASSERT_NE(before["kinetics"][2]["params"]["rmax"], before["kinetics"][0]["params"]["rmax"]) << "Rmax unlinked";
  const double end = before["kinetics"][0]["params"]["te"][0].get<double>();
  ASSERT_NE(std::round(end * 1000) / 1000, end) << "a fitted end has more than three decimals";
  nlohmann::json after = Summary({first, "--page", "Kinetics", "--save-method", second}, code);
  ASSERT_EQ(code, 0);
  const auto [text1, data1] = MethodParts(ReadAll(first));
  const auto [text2, data2] = MethodParts(ReadAll(second));
  EXPECT_NE(text1.find("KinRmax: 3 "), std::string::npos);
  // "Fit done" (bit 1 of the Kinetics line) outlives the replay.
  EXPECT_NE(text1.find("Kinetics: 1 2 59 "), std::string::npos);
  EXPECT_EQ(text1, text2);
  EXPECT_FALSE(data1.empty());
  EXPECT_TRUE(data1 == data2) << "the binary data differ";
  // The fits' status and residual SD come back with them.
  EXPECT_EQ(after["kinetics"], before["kinetics"]);
}

// Every text a report draws, its date left out.
class RecordedReports {
 public:
  RecordedReports() {
    SetReportWriter([this](const PrintRequest&, ReportFailure) { return std::make_unique<Job>(texts_); });
  }
  ~RecordedReports() { SetReportWriter(nullptr); }
  std::vector<std::string> Take() { return std::exchange(texts_, {}); }

 private:
  class Job : public PrintJob {
   public:
    explicit Job(std::vector<std::string>& out) : out_(out) { NewPage(); }
    int PageWidth() const override { return 2480; }
    int PageHeight() const override { return 3508; }
    int DotsPerInch() const override { return 300; }
    Canvas& Page() override { return *pages_.back(); }
    void NewPage() override { pages_.push_back(std::make_unique<RecordingCanvas>(2480, 3508, 300)); }
    bool End() override {
      static const std::regex date(R"(\d\d/\d\d/\d\d  \d\d:\d\d:\d\d)");
      for (const auto& page : pages_)
        for (const std::string& text : page->Texts())
          if (!std::regex_match(text, date)) out_.push_back(text);
      return true;
    }

   private:
    std::vector<std::string>& out_;
    std::vector<std::unique_ptr<RecordingCanvas>> pages_;
  };
  std::vector<std::string> texts_;
};

// The report's texts with the digits of the residual checks' warnings
// masked: each such line and the piece it was broken into at the page's
// width.
std::vector<std::string> ResidualWarningDigitsMasked(std::vector<std::string> texts) {
  const auto isWarning = [](const std::string& t) { return t.rfind("Warning (", 0) == 0; };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!isWarning(texts[i]) || texts[i].find("residual") == std::string::npos) continue;
    for (std::size_t j = i; j < texts.size() && j <= i + 1 && (j == i || !isWarning(texts[j])); ++j)
      for (char& ch : texts[j])
        if (ch >= '0' && ch <= '9') ch = '#';
  }
  return texts;
}

// Fitted kinetics of the real four-flow-cell run (Zero, Crop, reference
// flow cell 3, affinity and the 1:1 model on flow cell 4) saved with its
// data in binary, as text, and naming its data file, then loaded: each
// reads as the saved analysis did, before any page is visited (the
// summary's residual SD was 88 instead of 0.95 and the status empty) and
// on the Kinetics and Result pages and in the report. Text data are
// rounded to 0.001, so their residual SD may move by that much.
TEST(CliMethod, ALoadedAnalysisReadsAsTheSavedOneDid) {
  test::TempDir dir;
  RecordedReports reports;
  std::vector<std::string> args{
      KELVARIS_TEST_DATA "/t200_b2_binding.blr", "--page", "Zero", "--set", "StartZeroBox=100", "--set",
      "StopZeroBox=109", "--set", "ZeroCheck=on", "--page", "Crop", "--set", "StartCropBox=50", "--set",
      "StopCropBox=970", "--set", "CropCheck=on", "--page", "Ref", "--set", "ReferenceCombo=Flowcell 3", "--page",
      "Bound", "--set", "StartBoundBox=400", "--set", "StopBoundBox=450", "--set", "BoundCheck=on", "--page",
      "Affinity", "--set", "FitFcTab=Flowcell 4", "--set", "FitCheck=on", "--page", "Kinetics", "--set",
      "KinFcTab=Flowcell 4", "--set",
      "KinkakdButton=on", "--set", "StartKinBox=109.9", "--set", "EndKinBox=460.3", "--click", "FitButton"};
  const std::vector<std::string> pages{
      "--page", "Kinetics", "--set", "KinFcTab=Flowcell 4", "--page", "Result", "--click", "PrintButton",
      "--set", "MethodDetailsCheck=on", "--set", "AffinityTableCheck=on", "--set", "KineticsTableCheck=on",
      "--set", "PrintGraphCheck=on", "--click", "Cancel", "--report", dir.Path() + "/r.pdf"};
  struct Case {
    const char* option;  // the save option set before this save, the earlier ones kept
    const char* file;
    double tolerance;  // of the residual SD
  } cases[] = {{"DataAsText=off", "binary.kvx", 0}, {"DataAsText=on", "text.kvx", 1e-3},
               {"SaveAssociatedData=off", "named.kvx", 0}};
  for (const Case& k : cases) args.insert(args.end(), {"--option", k.option, "--save-method", dir.Path() + "/" + k.file});
  args.insert(args.end(), pages.begin(), pages.end());
  int code = 0;
  const nlohmann::json saved = Summary(args, code);
  ASSERT_EQ(code, 0);
  const std::vector<std::string> savedReport = reports.Take();
  ASSERT_FALSE(saved["kinetics"].empty());
  ASSERT_FALSE(saved["kinetics"][0]["status"].get<std::string>().empty());
  ASSERT_FALSE(saved["controls"]["ChisqLabel"].get<std::string>().empty());

  auto expectSameKinetics = [](const nlohmann::json& loaded, const nlohmann::json& saved, double tolerance) {
    ASSERT_EQ(loaded["kinetics"].size(), saved["kinetics"].size());
    for (std::size_t c = 0; c < saved["kinetics"].size(); ++c) {
      nlohmann::json x = loaded["kinetics"][c], y = saved["kinetics"][c];
      EXPECT_NEAR(x["res_sd"].get<double>(), y["res_sd"].get<double>(), tolerance * y["res_sd"].get<double>()) << c;
      x.erase("res_sd"), y.erase("res_sd");
      // Data saved as text come back rounded: the residual checks count
      // and measure those residuals, so their texts may shift with the SD.
      if (tolerance > 0) x.erase("checks"), y.erase("checks");
      EXPECT_EQ(x, y) << c;
    }
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    std::vector<std::string> load{dir.Path() + "/" + k.file};
    expectSameKinetics(Summary(load, code), saved, k.tolerance);
    ASSERT_EQ(code, 0);
    load.insert(load.end(), pages.begin(), pages.end());
    const nlohmann::json shown = Summary(load, code);
    expectSameKinetics(shown, saved, k.tolerance);
    EXPECT_EQ(shown["grids"]["KinGrid"], saved["grids"]["KinGrid"]);
    EXPECT_EQ(shown["controls"]["ChisqLabel"], saved["controls"]["ChisqLabel"]);
    EXPECT_EQ(shown["affinity"][0]["texts"], saved["affinity"][0]["texts"]);
    EXPECT_EQ(shown["result"], saved["result"]);
    // Data saved as text come back rounded: as with the summary's checks,
    // the report's warnings from the residual checks may count other runs;
    // every other text reads the same.
    if (k.tolerance > 0)
      EXPECT_EQ(ResidualWarningDigitsMasked(reports.Take()), ResidualWarningDigitsMasked(savedReport));
    else
      EXPECT_EQ(reports.Take(), savedReport);
  }
}

// The bundled example method (made by `make example-method`) carries its
// curves and the 1:1 fit of the demo run: loading it restores the fit, and
// fitting again from there ends where it started, near the rate constants
// the demo run was generated with (ka 1e4 /M/s, kd 1e-3 /s, Rmax 50 RU).
TEST(CliMethod, TheBundledExampleMethodReplays) {
  const std::string method = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx";
  int code = 0;
  const nlohmann::json loaded = Summary({method}, code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(loaded["messages"].empty()) << loaded["messages"];
  EXPECT_TRUE(loaded["data_loaded"]);
  EXPECT_EQ(loaded["bound"].size(), 7u) << "the blank has no concentration";
  for (const char* stage : {"1", "9", "10"}) EXPECT_TRUE(loaded["stages"].contains(stage)) << stage;
  ASSERT_EQ(loaded["kinetics"].size(), 7u);
  const nlohmann::json& restored = loaded["kinetics"][0]["params"];
  EXPECT_NEAR(restored["ka"][0].get<double>(), 1e4, 1e4 * 0.02);
  EXPECT_NEAR(restored["kd"][0].get<double>(), 1e-3, 1e-3 * 0.03);
  EXPECT_NEAR(restored["rmax"][0].get<double>(), 50, 50 * 0.02);

  const nlohmann::json refitted = Summary({method, "--page", "Kinetics", "--click", "FitButton"}, code);
  ASSERT_EQ(code, 0);
  ASSERT_EQ(refitted["kinetics"].size(), 7u);
  for (const auto& curve : refitted["kinetics"]) EXPECT_EQ(curve["status"], "Fit OK");
  for (const char* p : {"ka", "kd", "rmax"}) {
    const double before = restored[p][0].get<double>();
    EXPECT_NEAR(refitted["kinetics"][0]["params"][p][0].get<double>(), before, std::abs(before) * 1e-6) << p;
  }
}

// A method written before the fits' status was kept is written again byte
// for byte (apart from its time stamp) when nothing has changed.
TEST(CliMethod, AnOlderMethodIsWrittenAgainAsItWas) {
  const std::string method = std::string(KELVARIS_SOURCE_DIR) + "/examples/demo_method.kvx";
  test::TempDir dir;
  int code = 0;
  Summary({method, "--page", "Kinetics", "--page", "Result", "--save-method", dir.Path() + "/again.kvx"}, code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(MethodParts(ReadAll(dir.Path() + "/again.kvx")), MethodParts(ReadAll(method)));
}

// Runs the tool in another current folder and back.
struct CliRunIn {
  int code;
  std::string err;
  nlohmann::json summary;
};
CliRunIn RunIn(const std::string& folder, std::vector<std::string> args) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ostringstream out, err;
  args.push_back("--json");
  const int code = RunCli(args, out, err);
  std::filesystem::current_path(before);
  return {code, err.str(), nlohmann::json::parse(out.str())};
}

// The method text with its "Data file:" line naming `name`.
std::string NamingDataFile(std::string text, const std::string& name) {
  const std::size_t at = text.find("Data file: ");
  const std::size_t end = text.find('\n', at);
  return text.replace(at + 11, end - at - 11, name);
}

// A relative "Data file:" is the file beside the method, then (as older
// files were read) the one in the current folder; a data file found
// nowhere names the paths tried and fails the load (status 1).
TEST(CliMethod, ARelativeDataFileIsLookedForBesideTheMethodFirst) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/a");
  std::filesystem::create_directories(dir.Path() + "/b");
  const std::string beside = dir.Write("a/run.txt", test::IsothermRunText());
  dir.Write("b/run.txt", test::IsothermRunText());
  dir.Write("b/here.txt", test::IsothermRunText());
  dir.Write("a/bad.txt", "not a run\n");
  int code = 0;
  Summary({beside, "--option", "SaveAssociatedData=off", "--save-method", dir.Path() + "/a/saved.kvx"}, code);
  ASSERT_EQ(code, 0);
  const std::string saved = ReadFileBytes(dir.Path() + "/a/saved.kvx").bytes;
  struct Case {
    std::string named;   // the "Data file:" line's value
    std::string loaded;  // the data file loaded, "" for none
  } cases[] = {
      {"run.txt", dir.Path() + "/a/run.txt"},   // not b/run.txt, the current folder's
      {"here.txt", dir.Path() + "/b/here.txt"},  // only in the current folder
      {beside, beside},             // absolute
      {"gone.txt", ""},
      {"bad.txt", ""},  // there, but no run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    dir.Write("a/m.kvx", NamingDataFile(saved, c.named));
    const CliRunIn r = RunIn(dir.Path() + "/b", {"../a/m.kvx"});
    EXPECT_EQ(r.summary["data_loaded"], !c.loaded.empty());
    if (!c.loaded.empty()) {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(r.summary["data_file"], c.loaded);
      continue;
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Load Method: Unable to open the data file\n" + dir.Path() + "/a/" + c.named + "\n" + c.named +
                         "\nDo you want to try and find it?\n");
  }
}

// A method whose embedded curves cannot be read, cut short or without the
// marker that ends its text, says so once, fails the load and restores
// nothing of it.
TEST(CliMethod, AMethodWhoseCurvesCannotBeReadFailsTheLoad) {
  test::TempDir dir;
  const std::string method = dir.Path() + "/m.kvx";
  int code = 0;
  Summary({dir.Write("run.txt", test::IsothermRunText()), "--set", "StockConcBox=5uM", "--save-method", method}, code);
  ASSERT_EQ(code, 0);
  const std::string whole = ReadFileBytes(method).bytes;
  const std::size_t marker = whole.find('\x1a');
  ASSERT_NE(marker, std::string::npos);
  for (const std::size_t cut : {marker + 100, marker}) {
    dir.Write("m.kvx", whole.substr(0, cut));
    const CliRunIn r = RunIn(dir.Path(), {method});
    EXPECT_EQ(r.code, 1) << cut;
    EXPECT_EQ(r.err.find("Load Error: "), 0u) << r.err;
    EXPECT_EQ(r.err.find("Load Error: ", 1), std::string::npos) << "one message: " << r.err;
    EXPECT_NE(r.err.find(method + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The analysis was left as it was."), std::string::npos) << r.err;
    EXPECT_EQ(r.summary["controls"]["StockConcBox"], "") << "nothing of the method is restored";
  }
}

// Control characters in a data file's name and in the texts of the
// analysis cannot add lines to a method: the texts are written escaped,
// which the file announces, and read back exactly. Texts without them are
// written as they always were, backslashes included, and older files
// holding what looks like an escape read as they stand.
TEST(CliMethod, ControlCharactersInTextsCannotAddLinesToAMethod) {
  test::TempDir dir;
  struct Case {
    std::string data, stock, dilution, sample, analyte, ligand;
    bool escaped;
  } cases[] = {
      {"run\nCrop: 30 40\n.txt", "5\r\nZero: 1\t2", "1\x1a\\n2", "1uM\tb\nc", "an\nName: q", "L\x1a", true},
      {"run \\n.txt", "C:\\new\\x41", "10 \\t", "1uM \\t", "C:\\new", "a\\x1A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock);
    const std::string data = dir.Write(c.data, test::IsothermRunText());
    const std::string method = dir.Path() + "/m.kvx";
    int code = 0;
    Summary({data, "--set", "StockConcBox=" + c.stock, "--set", "DilutionBox=" + c.dilution, "--set",
             "SampleGrid[1,1]=" + c.sample, "--set", "LigandGrid[1,1]=" + c.ligand, "--page", "Compnd", "--set",
             "CompoundGrid[1,1]=" + c.analyte, "--option", "SaveAssociatedData=off", "--save-method", method},
            code);
    ASSERT_EQ(code, 0);
    const std::string text = ReadFileBytes(method).bytes;
    EXPECT_EQ(text.find("\nTextEscapes: 1\n") != std::string::npos, c.escaped);
    EXPECT_EQ(text.find("\nCrop:"), std::string::npos);
    EXPECT_EQ(text.find("\nZero:"), std::string::npos);
    if (!c.escaped) {
      EXPECT_NE(text.find("Stock conc: " + c.stock + "\n"), std::string::npos) << "as before";
    }
    const nlohmann::json j = Summary({method}, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(j["data_file"], data);
    EXPECT_EQ(j["controls"]["CropCheck"], false);
    EXPECT_EQ(j["controls"]["ZeroCheck"], false);
    EXPECT_EQ(j["controls"]["StockConcBox"], c.stock);
    EXPECT_EQ(j["controls"]["DilutionBox"], c.dilution);
    EXPECT_EQ(j["grids"]["SampleGrid"][1][1], c.sample);
    EXPECT_EQ(j["analytes"][0]["name"], c.analyte);
    EXPECT_EQ(j["ligands"][1], c.ligand);
  }
}

}  // namespace
}  // namespace kelvaris
