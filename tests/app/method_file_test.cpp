#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "analysed_form.h"
#include "app/application.h"
#include "methodfile/method_text.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// The file without its time stamp line.
std::string WithoutStamp(const std::string& text) {
  const std::size_t first = text.find('\n');
  const std::size_t second = text.find('\n', first + 1);
  return text.substr(0, first + 1) + text.substr(second + 1);
}

// Two methods with binary data: the same text part apart from the time
// stamp, then the same bytes (compared apart so a difference reads well).
void ExpectSameBinaryMethod(const std::string& first, const std::string& second) {
  const std::size_t data1 = first.find("Input bin 1:\n"), data2 = second.find("Input bin 1:\n");
  ASSERT_NE(data1, std::string::npos);
  EXPECT_EQ(WithoutStamp(first.substr(0, data1)), WithoutStamp(second.substr(0, data2)));
  EXPECT_TRUE(first.compare(data1, std::string::npos, second, data2) == 0) << "the binary data differ";
}

// A fresh program, as on another computer.
struct Session {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  // Loads as the Load command does: the file, then the chain.
  bool Load(const std::string& path) {
    e().Busy = true;
    const bool ok = form().Load({.paths = {path}}).loaded;
    if (e().DataLoaded) form().RunChain(stRaw);
    e().Busy = false;
    return ok;
  }
};

void ExpectSameCurves(const TCurveSet& x, const TCurveSet& y, double tolerance) {
  ASSERT_EQ(x.CurveCount, y.CurveCount);
  for (int c = 0; c < x.CurveCount; ++c) {
    ASSERT_EQ(x.PointCount[c], y.PointCount[c]) << "curve " << c;
    for (int k = 0; k < x.PointCount[c]; ++k) {
      EXPECT_NEAR(x.TimeOf(c)[k], y.TimeOf(c)[k], tolerance * std::max(1.0, std::abs(x.TimeOf(c)[k])));
      EXPECT_NEAR(x.ResponseOf(c)[k], y.ResponseOf(c)[k], tolerance * std::max(1.0, std::abs(x.ResponseOf(c)[k])));
    }
  }
}

class MethodFileTest : public ::testing::Test {
 protected:
  // A run analysed through Zero, Reference, Bound and the affinity fit,
  // with a hidden injection cell and a labelled curve.
  void SetUp() override {
    dataPath = dir.Write("run.txt", test::IsothermRunText());
    ASSERT_TRUE(a.Load(dataPath));
    TMainForm& f = a.form();
    ASSERT_TRUE(test::Analyse(f, {.samples = test::IsothermSamples(),
                                  .zero = test::StageWindow{"2", "8"},
                                  .referenceCell = 1,
                                  .bound = test::StageWindow{"15", "25"},
                                  .fitTabs = {1}}));
    ASSERT_TRUE(a.e().StageExists(stAffinity));
    a.e().Stage(stRaw).CurveFlags[3] |= 0x4000;  // a label on a curve
    f.RunChain(stRaw);
  }

  std::string SaveAndReload(Session& b, bool withData, bool asText) {
    const std::string text = a.form().MethodText(withData, asText);
    const std::string path = dir.Write(asText ? "m_text.kvx" : withData ? "m_bin.kvx" : "m_none.kvx", text);
    EXPECT_TRUE(b.Load(path));
    return text;
  }

  test::TempDir dir;
  std::string dataPath;
  Session a;
};

TEST_F(MethodFileTest, SaveLoadSaveGivesTheSameFileAndTheSameResults) {
  struct Case {
    bool withData, asText;
    double tolerance;  // of the stage values after loading
  } cases[] = {{true, false, 0}, {true, true, 2e-3}, {false, false, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "data " << k.withData << " text " << k.asText);
    Session b;
    const std::string first = SaveAndReload(b, k.withData, k.asText);
    ASSERT_TRUE(b.e().DataLoaded);
    const std::string second = b.form().MethodText(k.withData, k.asText);
    if (!k.asText) {
      EXPECT_EQ(WithoutStamp(first), WithoutStamp(second));
    } else {
      // Rounded data moves the fit's noise-level errors; the settings stay.
      EXPECT_EQ(first.substr(first.find('\n', 30), first.find("\nFit2") - first.find('\n', 30)),
                second.substr(second.find('\n', 30), second.find("\nFit2") - second.find('\n', 30)));
    }
    for (int s : {stRaw, stZero, stReference, stBound})
      ExpectSameCurves(a.e().Stage(s), b.e().Stage(s), k.tolerance);
    // The fit starts from the saved Rmax, so it ends within its own
    // tolerance of where it ended before.
    ExpectSameCurves(a.e().Stage(stAffinity), b.e().Stage(stAffinity), std::max(k.tolerance, 1e-9));
    EXPECT_EQ(b.form().Pages.PageAt(pgFit).caption, "AFFINITY");
    EXPECT_EQ(b.e().Stage(stRaw).CurveFlags[3] & 0x1c000, 0x4000u) << "the point label";
    if (!k.asText) {
      EXPECT_EQ(a.e().Ligands[2].GlobalRmax, b.e().Ligands[2].GlobalRmax);
    }
  }
}

TEST_F(MethodFileTest, ADataFileThatMovedIsAskedForAndFound) {
  const std::string method = dir.Write("m.kvx", a.form().MethodText(false, false));
  const std::string moved = dir.Write("moved.txt", test::IsothermRunText());
  std::remove(dataPath.c_str());
  {  // found where the user points
    Session b;
    b.ws.QueueAnswer(MsgResult::Yes);
    OpenDialogResult r;
    r.outcome = DialogOutcome::Accepted;
    r.path = moved;
    b.ws.QueueOpenResult(r);
    ASSERT_TRUE(b.Load(method));
    ASSERT_FALSE(b.ws.Messages().empty());
    EXPECT_EQ(b.ws.Messages().front().caption, "Load Method");
    EXPECT_EQ(b.ws.Messages().front().text, "Unable to open the data file\n" + dataPath + "\nDo you want to try and find it?");
    EXPECT_EQ(b.ws.OpenRequests().back().fileName, "run.txt");
    EXPECT_TRUE(b.e().DataLoaded);
    ExpectSameCurves(a.e().Stage(stBound), b.e().Stage(stBound), 0);
  }
  {  // a file that cannot be read asks again; No ends the search
    Session b;
    b.ws.QueueAnswer(MsgResult::Yes);
    b.ws.QueueAnswer(MsgResult::No);
    OpenDialogResult r;
    r.outcome = DialogOutcome::Accepted;
    r.path = dir.Path() + "/nothing.txt";
    b.ws.QueueOpenResult(r);
    EXPECT_FALSE(b.Load(method)) << "the load failed: its data did not come";
    EXPECT_EQ(b.ws.Messages().size(), 2u);
    EXPECT_FALSE(b.e().DataLoaded);
    EXPECT_TRUE(b.e().Switches.Zero) << "the settings are restored without data";
    EXPECT_EQ(b.form().StartBoundBox.Text(), "15");
  }
  {  // the dialog cancelled
    Session b;
    b.ws.QueueAnswer(MsgResult::Yes);
    EXPECT_FALSE(b.Load(method));
    EXPECT_EQ(b.ws.Messages().size(), 1u);
    EXPECT_FALSE(b.e().DataLoaded);
  }
  {  // "Load associated data" off: no question, settings only
    Session b;
    b.form().LoadAssociatedData = false;
    EXPECT_TRUE(b.Load(method));
    EXPECT_TRUE(b.ws.Messages().empty());
    EXPECT_FALSE(b.e().StageExists(stRaw));
    EXPECT_EQ(b.form().StartZeroBox.Text(), "2");
  }
}

// A method that cannot be read whole (cut short anywhere, its curves
// unreadable) is refused with a message naming it, and the loaded analysis
// stays exactly as it was: the method it would save, data and all, the
// stages, the enabled commands and the caption.
TEST_F(MethodFileTest, AMethodThatCannotBeReadLeavesTheAnalysisAsItWas) {
  TMainForm& f = a.form();
  const std::string binary = f.MethodText(true, false);
  const std::string text = f.MethodText(true, true);
  const std::size_t marker = binary.find("Input bin 1:\n");
  const std::size_t zero = binary.find("\nZero:");
  ASSERT_NE(marker, std::string::npos);
  ASSERT_NE(zero, std::string::npos);
  const std::string cutShort = "Load Error: Incomplete method file\n{}\nThe file ends in the middle of a line: it was cut short.";
  const std::string noCurves =
      "Load Error: Incomplete method file\n{}\nThe curves saved with the method are missing: the file was cut short.";
  struct Case {
    std::string name, content, message;
  } cases[] = {
      {"in_a_line.kvx", binary.substr(0, zero + 4), cutShort},
      {"at_a_line_end.kvx", binary.substr(0, zero + 1), noCurves},
      {"before_the_marker_byte.kvx", binary.substr(0, marker + 13), noCurves},
      {"in_the_binary_curves.kvx", binary.substr(0, binary.size() - 100),
       "Load Error: Poorly formated file\n{}\nThe curves saved with the method cannot be read."},
      {"in_the_text_curves.kvx", text.substr(0, text.size() - 20), cutShort},
  };
  const std::string before = WithoutStamp(f.MethodText(true, false));
  const std::string caption = f.Form.Caption();
  const std::vector<std::string> recent = a.app.TitleForm->Recent.files;
  std::vector<bool> stages;
  for (int s = 0; s < kStageCount; ++s) stages.push_back(a.e().StageExists(s));
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.name, c.content);
    a.ws.ClearMessages();
    OpenDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = path;
    chosen.filterIndex = 3;
    a.ws.QueueOpenResult(chosen);
    a.ws.QueueAnswer(MsgResult::Yes);  // to losing the changes made since the run was loaded
    f.LoadButtonClick();
    std::string message = c.message;
    message.replace(message.find("{}"), 2, path);
    ASSERT_EQ(a.ws.Messages().size(), 2u) << c.name;
    EXPECT_EQ(a.ws.Messages()[1].caption + ": " + a.ws.Messages()[1].text, message + "\nThe analysis was left as it was.");
    EXPECT_EQ(WithoutStamp(f.MethodText(true, false)), before) << c.name;
    for (int s = 0; s < kStageCount; ++s) EXPECT_EQ(a.e().StageExists(s), stages[s]) << c.name << " stage " << s;
    EXPECT_TRUE(f.ZeroCheck.Checked()) << c.name;
    EXPECT_TRUE(f.SaveMethodButton.Enabled()) << c.name;
    EXPECT_TRUE(f.DespikeAction.Enabled()) << c.name;
    EXPECT_TRUE(f.HideButton.Enabled()) << c.name;
    EXPECT_EQ(f.Form.Caption(), caption) << c.name;
    EXPECT_EQ(a.app.TitleForm->Recent.files, recent) << c.name;
  }
}

TEST(MethodFileReadTest, OlderFilesSeparateByCommaAndBlank) {
  test::TempDir dir;
  struct Case {
    const char* header;
    const char* zero;
  } cases[] = {{"Kelvaris 1.09 Method File", "Zero: 10, 200"}, {"Kelvaris 2.00 Method File", "Zero: 10\t200"}};
  for (const Case& k : cases) {
    Session b;
    const std::string path = dir.Write("old.kvx", std::string(k.header) + "\nstamp\n\n" + k.zero + "\n\n");
    EXPECT_TRUE(b.Load(path));
    EXPECT_EQ(b.form().StartZeroBox.Text(), "10") << k.header;
    EXPECT_EQ(b.form().StopZeroBox.Text(), "200") << k.header;
    EXPECT_TRUE(b.e().Switches.Zero);
  }
}

TEST(MethodFileReadTest, GridTokensAndHostileCounts) {
  test::TempDir dir;
  Session b;
  const std::string text =
      "Kelvaris 2.00 Method File\nstamp\n\nRows: 2\nCols: 2\nGrid:\n(1e-6)\t -\n 5nM\t 1uM\n\n"
      "Rows: 2000000000\nCols: -5\nNumLigand: 3\nReference: 2000000000\nPointLabels: 3\n7:1 9:2\n"
      "Ligand: 99999999 Huge\nKinKa: 5 1 0 0 1 0 0 0 x\nHide: 1000000\n1\n";
  ASSERT_TRUE(b.Load(dir.Write("grid.kvx", text)));
  const TKelvarisGrid& g = b.form().SampleGrid;
  ASSERT_EQ(g.RowCount(), 3) << "a row count the file cannot mean is ignored";
  ASSERT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.Cell(1, 1), "1e-6");
  EXPECT_TRUE(g.GetHidden(1, 1));
  EXPECT_TRUE(b.form().InjAnalyteGrid.GetBlocked(1, 1));
  EXPECT_EQ(g.Cell(2, 1), "---");
  EXPECT_TRUE(g.GetHidden(2, 1)) << "a hidden --- cell comes back hidden";
  EXPECT_EQ(g.Cell(1, 2), "5nM");
  EXPECT_FALSE(g.GetHidden(1, 2));
  EXPECT_EQ(b.e().Ligands.size(), 4u) << "NumLigand covers three flow cells";
  EXPECT_EQ(b.form().ReferenceCombo.ItemIndex(), 0);
}

// The work the tables do while a method loads: every change a grid reports,
// and every cell of a grid each time its size changes (a resize moves them
// all).
struct TableWork {
  long long steps = 0;
  std::vector<std::pair<int, int>> sizes;
  explicit TableWork(TMainForm& f) {
    for (TKelvarisGrid* g : {&f.SampleGrid, &f.InjAnalyteGrid, &f.CompoundGrid, &f.KmGrid}) {
      const std::size_t k = sizes.size();
      sizes.emplace_back(g->RowCount(), g->ColCount());
      g->Observe([this, g, k](Control&) {
        ++steps;
        const std::pair<int, int> size{g->RowCount(), g->ColCount()};
        if (size != sizes[k]) steps += static_cast<long long>(size.first) * size.second;
        sizes[k] = size;
      });
    }
  }
};

// Counts in a method cost what its text holds, however large they are and
// however often a line repeats: a 54-byte method once made a million table
// cells, a few kilobytes of "Rows:" lines took minutes, 10 MB of graph
// blocks took 800 MB, and 1000 "Data file:" lines asked 1000 questions.
TEST(MethodFileReadTest, CountsCostWhatTheTextHolds) {
  test::TempDir dir;
  auto repeat = [](const std::string& piece, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += piece;
    return s;
  };
  struct Case {
    std::string body;
    const char* why;
    std::function<void(Session&)> check;
    bool loads = true;  // false: the data the method names is missing
  } cases[] = {
      {"Cols: 255\nRows: 4095\n", "a table of a million cells in 54 bytes", [](Session& b) {
         EXPECT_LE(static_cast<long long>(b.form().SampleGrid.RowCount()) * b.form().SampleGrid.ColCount(), 1 << 16);
       }},
      {repeat("Rows: 4095\nRows: 4094\nCols: 15\nCols: 14\n", 100), "sizes asked again and again", nullptr},
      {"ResultProps: 100001\n" + repeat("sc: 1\nen:\n", 100000) + "cf: 3\nen:\n", "one graph's record repeated",
       [](Session& b) {
         ASSERT_EQ(b.form().ResultGraphProps.size(), 2u);
         EXPECT_TRUE(b.form().ResultGraphProps[0]->ShowCurve) << "a graph keeps its last record";
         EXPECT_EQ(b.form().ResultGraphProps[1]->CompFcNum, 3);
       }},
      {repeat("Data file: " + dir.Path() + "/missing.txt\n", 1000), "a data file named a thousand times",
       [](Session& b) {
         EXPECT_EQ(b.ws.Messages().size(), 1u) << "one question";
         EXPECT_FALSE(b.e().DataLoaded);
       },
       false},
  };
  for (const Case& c : cases) {
    Session b;
    const TableWork work(b.form());
    const std::string text = "Kelvaris 2.00 Method File\nstamp\n\n" + c.body;
    ASSERT_EQ(b.Load(dir.Write("counts.kvx", text)), c.loads) << c.why;
    EXPECT_LE(work.steps, 300000 + 8 * static_cast<long long>(text.size())) << c.why;
    if (c.check) c.check(b);
  }
}

// Solvent standards with one rejected, a hidden injection and the display
// settings: the binary round trip gives the same file and the same curves.
TEST(MethodFileRoundTrip, SolventStandardsHiddenInjectionsAndDisplaySettings) {
  test::TempDir dir;
  Session a;
  TMainForm& f = a.form();
  ASSERT_TRUE(a.Load(dir.Write("run.txt", test::SolventRunText())));
  for (int row = 1; row <= 6; ++row) ASSERT_TRUE(test::TypeIntoCell(f.SampleGrid, 1, row, row <= 3 ? "dmso" : "1uM"));
  ASSERT_TRUE(f.Pages.UserSelect(pgReference));
  f.ReferenceCombo.UserSelect(1);
  ASSERT_TRUE(f.Pages.UserSelect(pgDmso));
  f.StartDMSOBox.UserSetText("15");
  f.StopDMSOBox.UserSetText("25");
  f.InjEndBox.UserSetText("35");
  f.DMSOGroup.UserSelect(2);  // "Quadratic fit"
  ASSERT_TRUE(a.e().StageExists(stSolvent));
  // The first standard rejected on its graph.
  RecordingCanvas canvas(400, 300);
  f.StandardGraph.SetSize(400, 300);
  f.PaintStandardGraph(canvas);
  ASSERT_EQ(f.StandardGraph.Markers().size(), 3u);
  f.StandardGraphMouseMove(f.StandardGraph.Markers()[0].x, f.StandardGraph.Markers()[0].y);
  f.StandardGraphDblClick();
  ASSERT_TRUE(a.e().Ligands[2].Standards[0].Rejected);
  a.e().Stage(stRaw).CurveFlags[9] |= cfHiddenInjection;  // injection 5 on flow cell 2
  f.AnalyteColorButton.Click();  // by number
  f.DespikeAction.Click();
  f.AllPointAction.Click();
  f.ResultGraphSwitches = {false, true, false, false, false, false, true};
  f.RunChain(stRaw);
  ASSERT_TRUE(a.e().StageExists(stSolvent));

  const std::string first = f.MethodText(true, false);
  for (const char* line : {"Standards: 3\t0\t3\n", "*", "Rejected:\n", "Hide: 1\n9\n", "Spike: 1111", "ShowAll: 1",
                           "ResultGraphs: AR\n", "DMSO: 15\t25\tpoly2\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  Session b;
  ASSERT_TRUE(b.Load(dir.Write("m.kvx", first)));
  ExpectSameBinaryMethod(first, b.form().MethodText(true, false));

  const TCurveSet& rawA = a.e().Stage(stRaw);
  const TCurveSet& rawB = b.e().Stage(stRaw);
  ASSERT_EQ(rawA.CurveCount, rawB.CurveCount);
  // The graphs mark the curves they leave out, by the page on display.
  for (int c = 0; c < rawA.CurveCount; ++c) EXPECT_EQ(rawA.CurveFlags[c] & ~cfHiddenInGraph, rawB.CurveFlags[c] & ~cfHiddenInGraph) << c;
  for (int s : {stRaw, stReference, stSolvent}) ExpectSameCurves(a.e().Stage(s), b.e().Stage(s), 0);
  ASSERT_EQ(b.e().Ligands.size(), 3u);
  EXPECT_EQ(b.e().Ligands[2].Coefficients, a.e().Ligands[2].Coefficients);
  ASSERT_EQ(b.e().Ligands[2].Standards.size(), 3u);
  EXPECT_TRUE(b.e().Ligands[2].Standards[0].Rejected);
  EXPECT_FALSE(b.e().Ligands[2].Standards[1].Rejected);
  EXPECT_EQ(b.e().SolventDegree, 2);
  EXPECT_EQ(b.form().AnalyteColour, acByNumber);
  EXPECT_TRUE(b.form().DespikeAction.Checked());
  EXPECT_TRUE(b.form().AllPoints);
  EXPECT_EQ(b.form().ResultGraphSwitches, f.ResultGraphSwitches);
}

// A blank removed from the blanks (curve 0, so that index 0 is written),
// the mass-transport model with injection times between whole seconds and
// an injection end box with a fraction come back from the method as they
// were, and the file saved again is the same.
TEST(MethodFileRoundTrip, BlankExclusionsAndTheMassTransportModel) {
  test::TempDir dir;
  Session a;
  TMainForm& f = a.form();
  ASSERT_TRUE(a.Load(dir.Write("run.txt", synth::HeaderlessText(synth::RunShape{}))));
  const char* cells[] = {"0", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  for (int row = 1; row <= 8; ++row) ASSERT_TRUE(test::TypeIntoCell(f.SampleGrid, 1, row, cells[row - 1]));
  f.InjEndBox.UserSetText("37.5");
  ASSERT_TRUE(f.Pages.UserSelect(pgBlank));
  f.BlankGroup.UserSelect(1);  // "Closest"
  f.FromPlot.SetCurve(0);
  f.BlankRemoveButton.Click();
  ASSERT_EQ(a.e().CurveInfo[0].BlankRemoved, 1);
  ASSERT_TRUE(f.Pages.UserSelect(pgKinetics));
  f.KinkmkakdButton.UserClick();
  f.StartKinBox.UserSetText("20.25");
  f.EndKinBox.UserSetText("80.75");
  a.ws.FireAllTimers();
  ASSERT_EQ(a.e().Ligands[1].InjectionEnd, 80.75);

  const std::string first = f.MethodText(true, false);
  for (const char* line : {"Exclude: 0\n\n", "Kinetics: 1 3 ", " 80.750 20.250\n", "Inj end: 37.5\n"})
    EXPECT_NE(first.find(line), std::string::npos) << line;
  Session b;
  ASSERT_TRUE(b.Load(dir.Write("m.kvx", first)));
  ExpectSameBinaryMethod(first, b.form().MethodText(true, false));
  EXPECT_EQ(b.e().CurveInfo[0].BlankRemoved, 1);
  EXPECT_EQ(b.e().CurveInfo[7].BlankRemoved, 0);
  EXPECT_EQ(b.e().Stage(stBlank).CurveCount, a.e().Stage(stBlank).CurveCount) << "the removed blank is not carried on";
  const TLigand& l = b.e().Ligands[1];
  EXPECT_EQ(l.Model, 3);
  EXPECT_EQ(l.InjectionBegin, 20.25);
  EXPECT_EQ(l.InjectionEnd, 80.75);
  EXPECT_EQ(b.e().Kinetics[1].model, 3);
  EXPECT_EQ(b.e().Kinetics[1].slot[ksKm].value, a.e().Kinetics[1].slot[ksKm].value);
  EXPECT_EQ(b.e().Kinetics[1].slot[ksStop].value, 80.75);
  EXPECT_EQ(b.form().InjEndBox.Text(), "37.5");
  EXPECT_EQ(b.form().StartDMSOBox.Text(), "12.50") << "a third of the injection end";
  EXPECT_EQ(b.form().StopDMSOBox.Text(), "25.00");
}

// Save Method is off after the reset of a load and comes on with the
// user's edits (a chain run turns it on too, so none runs here).
TEST(SaveMethodButtonTest, TheResetDisablesItAndEditsEnableIt) {
  test::TempDir dir;
  const std::string data = dir.Write("run.txt", test::IsothermRunText());
  const struct {
    const char* edit;
    std::function<void(TMainForm&)> make;
  } cases[] = {
      {"a key in a stage window box", [](TMainForm& f) { f.StartZeroBox.UserKey('5'); }},
      {"a sample cell", [](TMainForm& f) { ASSERT_TRUE(test::TypeIntoCell(f.SampleGrid, 1, 1, "1uM")); }},
      {"the stock concentration", [](TMainForm& f) { f.StockConcBox.UserSetText("10uM"); }},
      {"the dilution", [](TMainForm& f) { f.DilutionBox.UserSetText("3"); }},
  };
  Session s;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.edit);
    ASSERT_TRUE(s.form().Load({.paths = {data}}).loaded);
    EXPECT_FALSE(s.form().SaveMethodButton.Enabled());
    k.make(s.form());
    EXPECT_TRUE(s.form().SaveMethodButton.Enabled());
  }
  // A method of settings only runs no chain: the button stays off.
  const std::string method = dir.Write("m.kvx", s.form().MethodText(false, false));
  s.form().LoadAssociatedData = false;
  ASSERT_TRUE(s.Load(method));
  EXPECT_FALSE(s.form().SaveMethodButton.Enabled());
}

}  // namespace
}  // namespace kelvaris
