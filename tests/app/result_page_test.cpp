// The Result page: its layout rule, the graphs the switches give with their
// titles, the insets, and the data each graph exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "analysed_form.h"
#include "analysis/affinity_entries.h"
#include "analysis/affinity_texts.h"
#include "analysis/display_units.h"
#include "app/application.h"
#include "import/file_bytes.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"
#include "write_fault.h"

namespace kelvaris {
namespace {

TEST(ResultLayout, CellsComeClosestToTwiceAsWideAsHigh) {
  struct Case {
    int n, width, height, columns, rows;
    const char* why;
  } cases[] = {
      {7, 1000, 500, 3, 3, "333 x 166 is nearest 2:1"},
      {1, 800, 600, 1, 1, "one graph fills the panel"},
      {2, 800, 600, 1, 2, "800x300 and 400x600 are equally far: the fewer columns win"},
      {4, 1600, 400, 3, 2, "533 x 200 beats 400 x 400"},
      {15, 1600, 1000, 4, 4, "400 x 250"},
      {20, 1600, 1000, 4, 5, "400 x 200 is exactly 2:1"},
      {3, 100, 1, 3, 1, "only one row leaves a height"},
      {5, 10, 0, 1, 5, "no count leaves a height"},
  };
  for (const Case& c : cases) {
    const ResultGridShape shape = ResultLayout(c.n, c.width, c.height);
    EXPECT_EQ(shape.Columns, c.columns) << c.why;
    EXPECT_EQ(shape.Rows, c.rows) << c.why;
  }
}

// Four injections of one flow cell with constant responses, so that the
// bound response of each is its constant: 10, 20, 12 and 30 RU at 1 uM,
// 500 nM, 1 uM and 250 nM; the last curve is shorter (four points).
std::string SmallRunText() {
  const int points[] = {6, 6, 6, 4};
  const int value[] = {10, 20, 12, 30};
  std::ostringstream s;
  s << "Vers 3.41 Data\nConc1\t1.00e-6\t5.00e-7\t1.00e-6\t2.50e-7\nChannel\t1\t1\t1\t1\n"
       "Ligand\tHER2\tHER2\tHER2\tHER2\nTime1\tData1\tTime2\tData2\tTime3\tData3\tTime4\tData4\n";
  for (int k = 0; k < 6; ++k) {
    for (int c = 0; c < 4; ++c) {
      if (c > 0) s << "\t";
      if (k < points[c]) s << k * 10 << ".5\t" << value[c] << ".25";
      else s << "\t";
    }
    s << "\n";
  }
  return s.str();
}

class ResultSmallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    form().TodayText = [] { return std::string("240115"); };
    ASSERT_TRUE(
        test::LoadAnalysed(form(), dir.Write("small.txt", SmallRunText()), {.bound = test::StageWindow{"10", "30"}}));
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  }
  TMainForm& form() { return *app.MainForm; }
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& plot : form().ResultPlots) titles.push_back(plot->PlotTitle());
    return titles;
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(ResultSmallRun, TheSwitchesChooseTheGraphsAndTheirTitlesAndNumbers) {
  // By default one column per flow cell and sensorgrams: one graph, no number.
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  EXPECT_EQ(Titles(), std::vector<std::string>{"HER2"});
  EXPECT_EQ(form().ResultPlots[0]->Name(), "Result1");
  form().ShowConcButton.Click();
  form().ShowTrendButton.Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1 - HER2", "2 - HER2", "3 - HER2"}));
  EXPECT_TRUE(form().ResultPlots[1]->IsKdPlot());
  EXPECT_TRUE(form().ResultPlots[2]->IsTrendPlot());
  // Flow cells together and analytes apart: the analyte's name alone.
  form().ShowLigandButton.Click();
  form().ShowAnalyteButton.Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1 - Analyte 1", "2 - Analyte 1", "3 - Analyte 1"}));
  // Neither: untitled graphs carry their number alone.
  form().ShowAnalyteButton.Click();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(form().ResultGraphSwitches, (std::array<bool, 7>{false, false, true, true, true, false, false}));
  // Nothing to show: no graphs and no stage.
  for (Action* b : {&form().ShowTimeButton, &form().ShowConcButton, &form().ShowTrendButton}) b->Click();
  EXPECT_TRUE(form().ResultPlots.empty());
  EXPECT_FALSE(form().Experiment.StageExists(stResult));
}

TEST_F(ResultSmallRun, SensorgramExportsMatchTheHandWrittenFiles) {
  // Every key row, and the empty fields of the shorter curve.
  const std::string clamp =
      "Vers 3.41 Data\n"
      "Conc1\t1.00e-6\t5.00e-7\t1.00e-6\t2.50e-7\n"
      "Analyte1\tAnalyte 1\tAnalyte 1\tAnalyte 1\tAnalyte 1\n"
      "Start1\t0\t0\t0\t0\n"
      "Stop1\t" + form().InjEndBox.Text() + "\t" + form().InjEndBox.Text() + "\t" + form().InjEndBox.Text() + "\t" +
      form().InjEndBox.Text() + "\n"
      "Channel\t1\t1\t1\t1\n"
      "Ligand\tHER2\tHER2\tHER2\tHER2\n"
      "Time1\tData1\tTime2\tData2\tTime3\tData3\tTime4\tData4\n"
      "0.50\t10.25\t0.50\t20.25\t0.50\t12.25\t0.50\t30.25\n"
      "10.50\t10.25\t10.50\t20.25\t10.50\t12.25\t10.50\t30.25\n"
      "20.50\t10.25\t20.50\t20.25\t20.50\t12.25\t20.50\t30.25\n"
      "30.50\t10.25\t30.50\t20.25\t30.50\t12.25\t30.50\t30.25\n"
      "40.50\t10.25\t40.50\t20.25\t40.50\t12.25\t\t\n"
      "50.50\t10.25\t50.50\t20.25\t50.50\t12.25\t\t\n";
  EXPECT_EQ(form().ResultGraphText(0, TMainForm::rtClamp), clamp);
  const std::string biosensor =
      "240115a Fc=1 - 1_X\t240115a Fc=1 - 1_Y\t240115a Fc=1 - 2_X\t240115a Fc=1 - 2_Y\t"
      "240115a Fc=1 - 3_X\t240115a Fc=1 - 3_Y\t240115a Fc=1 - 4_X\t240115a Fc=1 - 4_Y\n";
  const std::string text = form().ResultGraphText(0, TMainForm::rtBiosensor);
  EXPECT_EQ(text.substr(0, biosensor.size()), biosensor);
  EXPECT_EQ(text.substr(biosensor.size()), clamp.substr(clamp.find("0.50\t10.25")));
  // An entry hidden in the graph keeps the others' numbers.
  form().ResultData.Graphs[0].Flags[1] |= cfHiddenInGraph;
  const std::string copy = form().ResultGraphText(0, TMainForm::rtClipboard);
  EXPECT_EQ(copy.substr(0, copy.find("0.50")),
            "Conc\t1.00e-6\t\t1.00e-6\t\t2.50e-7\t\nTime1\tData1\tTime3\tData3\tTime4\tData4\n");
}

TEST_F(ResultSmallRun, BindingAndTrendExportsMatchTheHandWrittenFiles) {
  form().ShowConcButton.Click();
  form().ShowTrendButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 3u);
  EXPECT_EQ(form().ResultGraphText(1, TMainForm::rtClamp),
            "Analyte 1\nConc\tResponse\n1.000e-6\t10.25\n5.000e-7\t20.25\n1.000e-6\t12.25\n2.500e-7\t30.25\n\n");
  // Series grouped by concentration in the order of first appearance.
  EXPECT_EQ(form().ResultGraphText(2, TMainForm::rtClamp),
            "Inj\tFc\tAnalyte\tConc\tResponse\n1\t1\tAnalyte 1\t1.000e-6\t10.25\n3\t1\tAnalyte 1\t1.000e-6\t12.25\n"
            "2\t1\tAnalyte 1\t5.000e-7\t20.25\n4\t1\tAnalyte 1\t2.500e-7\t30.25\n\n");
  EXPECT_EQ(form().ResultGraphText(2, TMainForm::rtClipboard),
            "Analyte 1\nInj\tConc\tResponse\n1\t1.000e-6\t10.25\n2\t5.000e-7\t20.25\n3\t1.000e-6\t12.25\n"
            "4\t2.500e-7\t30.25\n\n");
  // Excluding injection 2 gives the series its third column.
  form().Experiment.Stage(stRaw).CurveFlags[1] |= cfExcludedFromFit;
  form().RunChain(stRaw);
  EXPECT_EQ(form().ResultGraphText(1, TMainForm::rtClamp),
            "Analyte 1\nConc\tResponse\tExcluded\n1.000e-6\t10.25\t \n5.000e-7\t20.25\tX\n1.000e-6\t12.25\t \n"
            "2.500e-7\t30.25\t \n\n");
}

TEST_F(ResultSmallRun, SaveDataWritesTheChosenLayoutAndReportsAFileItCannotCreate) {
  SaveDialogResult chosen;
  chosen.outcome = DialogOutcome::Accepted;
  chosen.path = dir.Path() + "/out.txt";
  chosen.filterIndex = 2;
  ws.QueueSaveResult(chosen);
  form().SaveDataButton.Click();
  std::ifstream in(chosen.path, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), form().ResultGraphText(0, TMainForm::rtBiosensor));
  EXPECT_EQ(form().SensorgramFilterIndex, 2) << "the layout is remembered";
  EXPECT_EQ(form().DataFolder, dir.Path() + "/");
  // A full disk keeps the file there; each failure names the file and why.
  const std::string saved = written.str();
  {
    test::WriteFault fault(WriteStep::Write, 1, ENOSPC);
    form().ShowConcButton.Click();
    ws.QueueSaveResult(chosen);
    form().SaveResultGraph(1);
  }
  ASSERT_FALSE(ws.Messages().empty());
  EXPECT_EQ(ws.Messages().back().text, "Failed to write file\n" + chosen.path + "\nThe disk is full.");
  EXPECT_EQ(ReadFileBytes(chosen.path).bytes, saved);
  const std::string folder = dir.Path() + "/missing";
  chosen.path = folder + "/out.txt";
  ws.QueueSaveResult(chosen);
  form().SaveResultGraph(0);
  ASSERT_FALSE(ws.Messages().empty());
  EXPECT_EQ(ws.Messages().back().text,
            "Failed to open file\n" + chosen.path + "\nIts folder does not exist.");
  EXPECT_EQ(ws.Messages().back().caption, "Save Error");
}

// With several graphs "Save selected" offers them all, the selected one
// ticked, and saves the ticked ones in page order, each through its dialog.
TEST_F(ResultSmallRun, SaveSelectedSavesTheTickedGraphsInOrder) {
  form().ShowConcButton.Click();
  form().ShowTrendButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 3u);
  form().ResultPlots[2]->SetSelected(true);
  std::vector<std::string> titles;
  ws.OnShowModal = [&](Panel& panel) {
    TSavePlotDialog& d = *app.SavePlotDialog;
    EXPECT_EQ(&panel, &d.Form);
    titles = d.GraphList.Items();
    EXPECT_FALSE(d.Ticked(0));
    EXPECT_TRUE(d.Ticked(2));
    d.GraphList.UserSelect(0);  // ticks the first as well
    return ModalResult::Ok;
  };
  for (const char* name : {"/sensorgrams.txt", "/trend.txt"}) {
    SaveDialogResult chosen;
    chosen.outcome = DialogOutcome::Accepted;
    chosen.path = dir.Path() + name;
    ws.QueueSaveResult(chosen);
  }
  form().SaveDataButton.Click();
  EXPECT_EQ(titles, (std::vector<std::string>{"1 - HER2 (sensorgrams)", "2 - HER2 (bound vs concentration)",
                                              "3 - HER2 (trend)"}))
      << "the titles repeat; each item says what its graph shows";
  std::ifstream first(dir.Path() + "/sensorgrams.txt"), second(dir.Path() + "/trend.txt");
  std::string line;
  ASSERT_TRUE(std::getline(first, line));
  EXPECT_EQ(line, "Vers 3.41 Data");
  ASSERT_TRUE(std::getline(second, line));
  EXPECT_EQ(line, "Inj\tFc\tAnalyte\tConc\tResponse");
}

// Points labelled on a result graph are kept in stage 0 and come back with
// every run of the page.
TEST_F(ResultSmallRun, LabelsMadeOnAResultGraphSurviveItsNextRun) {
  TPlot& plot = *form().ResultPlots[0];
  RecordingCanvas screen;
  plot.SetSize(600, 400);
  plot.Paint(screen);
  // A box around the points at 10.5 to 30.5 s.
  const int x1 = static_cast<int>(plot.PixelX(5)), x2 = static_cast<int>(plot.PixelX(35));
  const int y1 = static_cast<int>(plot.PlotTop()) + 1, y2 = static_cast<int>(plot.PlotBottom()) - 1;
  // The first press selects the graph among the page's graphs.
  plot.MouseDown(MouseButton::Left, 0, x1, y1);
  plot.MouseUp(MouseButton::Left, 0, x1, y1);
  EXPECT_TRUE(plot.IsSelected());
  plot.Paint(screen);
  plot.MouseDown(MouseButton::Left, 0, x1, y1);
  plot.MouseMove(0, x2, y2);
  plot.MouseUp(MouseButton::Left, 0, x2, y2);
  ASSERT_TRUE(plot.CanZoom());
  form().RunGraphCommand(plot, gcLabelPoints);
  form().RunChain(stResult);
  const TCurveSet& res = form().Experiment.Stage(stResult);
  const TCurveSet& raw = form().Experiment.Stage(stRaw);
  for (int k = 0; k < 6; ++k) {
    const bool inBox = k >= 1 && k <= 3;
    EXPECT_EQ((res.FlagsOf(0)[k] & kPointLabelBit) != 0, inBox) << k;
    EXPECT_EQ((raw.FlagsOf(0)[k] & kPointLabelBit) != 0, inBox) << k;
  }
}

// Both sensorgram layouts load back through the Load command with the same
// curves, to the precision they were written with.
TEST_F(ResultSmallRun, SensorgramExportsLoadBackWithTheSameCurves) {
  const TCurveSet before = form().Experiment.Stage(stResult);
  for (int layout : {TMainForm::rtClamp, TMainForm::rtBiosensor}) {
    const std::string path = dir.Write("export" + std::to_string(layout) + ".txt", form().ResultGraphText(0, layout));
    HeadlessWindowSystem ws2;
    TApplication app2{ws2, {}, ""};
    ASSERT_TRUE(app2.MainForm->Load({.paths = {path}}).loaded) << layout;
    const TCurveSet& raw = app2.MainForm->Experiment.Stage(stRaw);
    ASSERT_EQ(raw.CurveCount, 4) << layout;
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(raw.PointCount[c], before.PointCount[c]) << layout << " curve " << c;
      for (int k = 0; k < raw.PointCount[c]; ++k) {
        EXPECT_NEAR(raw.TimeOf(c)[k], before.TimeOf(c)[k], 5e-5);
        EXPECT_NEAR(raw.ResponseOf(c)[k], before.ResponseOf(c)[k], 5e-5);
      }
      EXPECT_EQ(app2.MainForm->Experiment.CurveInfo[c].FlowCell, 1);
    }
    if (layout == TMainForm::rtClamp)
      EXPECT_NEAR(app2.MainForm->ConcentrationOf(1), 5e-7, 1e-12) << "the concentrations travel with the keyed layout";
  }
}

// A run whose second flow cell follows a 1:1 isotherm (KD 10 uM, Rmax 100
// RU) analysed to its affinity fit.
class ResultIsothermRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::LoadAnalysed(form(), dir.Write("run.txt", test::IsothermRunText()),
                                   {.samples = test::IsothermSamples(),
                                    .referenceCell = 1,
                                    .bound = test::StageWindow{"15", "25"},
                                    .fitTabs = {1}}));
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
    form().ShowTimeButton.Click();
    form().ShowConcButton.Click();
  }
  TMainForm& form() { return *app.MainForm; }
  TPrintGrid& Inset() { return form().ResultPlots.at(0)->InsetTable(); }
  void SetBoundInsetFlags(int flags) {
    form().ResultKindRecord(gtBound).InsetFlags = flags;
    form().RunChain(stResult);
    ASSERT_EQ(form().ResultPlots.size(), 1u);
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(ResultIsothermRun, BindingExportHoldsTheAffinityPagesValuesAndKD) {
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  const auto kd = AffinityTexts(form().Experiment, 1, 2, false);
  const auto rmax = RmaxTexts(form().Experiment, 1, 2);
  ASSERT_NE(kd[0], "---");
  // 100 C / (10 uM + C) at 1, 10 and 100 uM.
  EXPECT_EQ(form().ResultGraphText(0, TMainForm::rtClamp),
            "Analyte 1\nConc\tResponse\n1.000e-6\t9.09\n1.000e-5\t50.00\n1.000e-4\t90.91\n"
            "KD\t" + kd[0] + "\tRmax\t" + rmax[0] + "\n\n");
  // The same text as the Affinity page's table shows, which writes the
  // micro sign.
  bool onPage = false;
  for (int col = 0; col < form().KmGrid.ColCount(); ++col)
    for (int row = 0; row < form().KmGrid.RowCount(); ++row)
      onPage |= form().KmGrid.Cell(col, row) == WithMicroSign(kd[0]);
  EXPECT_TRUE(onPage) << kd[0];
}

TEST_F(ResultIsothermRun, TheBoundInsetShowsTheKDAsALineOrATable) {
  SetBoundInsetFlags(kInsetKa);
  EXPECT_EQ(Inset().RowCount(), 0) << "only KD is shown on binding graphs";
  SetBoundInsetFlags(kInsetKD);
  const std::string kd = AffinityTexts(form().Experiment, 1, 2, false)[0];
  ASSERT_EQ(Inset().ColumnCount(), 1);
  EXPECT_EQ(Inset().Cell(0, 0), "K^D^ = " + kd) << "one fitted pair, one flow cell: a line";
  EXPECT_FALSE(Inset().InnerLines());
  // With the analytes in their own graphs nothing changes for one analyte;
  // with two flow cells the line names its flow cell.
  form().ShowLigandButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  EXPECT_EQ(Inset().Cell(0, 0), "K^D^ = " + kd) << "the reference cell has no entries here";
}

}  // namespace
}  // namespace kelvaris

namespace kelvaris {
namespace {

// A generated run on three flow cells (the first the reference) with a
// 1:1 model estimated on flow cells 2 and 3.
class ResultKineticRun : public ::testing::Test {
 protected:
  void SetUp() override {
    shape.flowCells = 3;
    ASSERT_TRUE(test::LoadAnalysed(form(), dir.Write("run.txt", synth::FlowCellLabelledText(shape)),
                                   {.samples = test::GeneratedSamples(shape),
                                    .referenceCell = 1,
                                    .kinetics = test::KineticSteps{.tabs = {1, 2}}}));
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  void SetCurveInsetFlags(int flags) {
    form().ResultKindRecord(gtCurve).InsetFlags = flags;
    form().RunChain(stResult);
  }

  synth::RunShape shape;
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(ResultKineticRun, SensorgramInsetsListTheOwnParametersOfEachShownFlowCell) {
  ASSERT_EQ(form().ResultPlots.size(), 2u) << "a sensorgram graph per active flow cell";
  EXPECT_EQ(form().ResultPlots[0]->PlotTitle(), "1 - " + e().Ligands[2].Name);
  SetCurveInsetFlags(kInsetKa | kInsetKd);
  // The leader of each flow cell holds ka and kd; the others follow it.
  TPrintGrid& one = form().ResultPlots[0]->InsetTable();
  ASSERT_EQ(one.ColumnCount(), 3) << "one flow cell shown: no Fc column";
  EXPECT_EQ(one.Cell(0, 0), "Name");
  EXPECT_EQ(one.Cell(1, 0), "k^a");
  EXPECT_EQ(one.Cell(2, 0), "k^d");
  ASSERT_EQ(one.RowCount(), 2);
  const TCurveKinetics& leader = e().Kinetics[static_cast<std::size_t>(e().Stage(stResult).SourceCurve[0])];
  EXPECT_EQ(one.Cell(1, 1), leader.slot[ksKa].text);
  EXPECT_TRUE(one.InnerLines());
  EXPECT_FALSE(one.OuterLines());
  // All flow cells in one graph: a row each, with the Fc column.
  form().ShowLigandButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  TPrintGrid& all = form().ResultPlots[0]->InsetTable();
  ASSERT_EQ(all.ColumnCount(), 4);
  EXPECT_EQ(all.Cell(1, 0), "Fc");
  ASSERT_EQ(all.RowCount(), 3);
  EXPECT_EQ(all.Cell(1, 1), "2");
  EXPECT_EQ(all.Cell(1, 2), "3");
  // KD alone needs both rates; the residual graphs get no inset.
  form().ShowResidualButton.Click();
  SetCurveInsetFlags(kInsetKD);
  ASSERT_EQ(form().ResultPlots.size(), 2u);
  EXPECT_EQ(form().ResultPlots[0]->InsetTable().Cell(2, 0), "K^D");
  EXPECT_EQ(form().ResultPlots[1]->InsetTable().RowCount(), 0);
  EXPECT_EQ(form().ResultPlots[1]->PlotTitle(), "2 - Residuals ") << "all analytes: \"Residuals \" and no name";
  SetCurveInsetFlags(kInsetKm);
  EXPECT_EQ(form().ResultPlots[0]->InsetTable().RowCount(), 0) << "no km of its own in the 1:1 model: no inset";
}

// With model curves shown the keyed layout gets a simulation column per
// curve, and a curve that has ended leaves all three of its fields empty.
TEST_F(ResultKineticRun, TheKeyedLayoutCarriesTheSimulationWhenModelsAreShown) {
  form().ShowModelButton.Click();
  form().ShowLigandButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  TCurveSet& res = e().Stage(stResult);
  res.PointCount[0] -= 1;  // the first curve one point shorter than the rest
  const std::string text = form().ResultGraphText(0, TMainForm::rtClamp);
  ASSERT_EQ(text.substr(0, text.find('\n')), "Vers 3.43 Data Simulation");
  const std::size_t header = text.find("Time1\tData1\tSimulation1\tTime2\tData2\tSimulation2");
  ASSERT_NE(header, std::string::npos);
  std::vector<std::string> lines;
  std::istringstream in(text.substr(header));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(static_cast<int>(lines.size()), 1 + res.PointCount[1]);
  const std::string& last = lines.back();
  EXPECT_EQ(last.substr(0, 3), "\t\t\t") << "the short curve's three fields are empty";
  // The simulation is the model at the shifted time, without the bulk step.
  const std::string& row = lines[51];
  std::vector<std::string> fields;
  std::istringstream cells(row);
  for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
  TCurveKinetics r = e().Kinetics[static_cast<std::size_t>(res.SourceCurve[0])];
  r.slot[ksStop].value -= r.slot[ksStart].value;
  r.slot[ksStart].value = 0;
  r.slot[ksJump].value = 0;
  const double t = res.TimeOf(0)[50];
  double model = 0;
  ASSERT_EQ(EvaluateModel(r, &t, &model, 1), 0);
  EXPECT_NEAR(ParseNumber(fields[2], -1), model, 5e-5);
  // The keyed reader takes the data columns back and leaves the simulation.
  HeadlessWindowSystem ws2;
  TApplication app2{ws2, {}, ""};
  ASSERT_TRUE(app2.MainForm->Load({.paths = {dir.Write("sim.txt", text)}}).loaded);
  const TCurveSet& back = app2.MainForm->Experiment.Stage(stRaw);
  ASSERT_EQ(back.CurveCount, res.CurveCount);
  EXPECT_EQ(back.PointCount[0], res.PointCount[0]);
  EXPECT_NEAR(back.ResponseOf(1)[100], res.ResponseOf(1)[100], 5e-5);
  EXPECT_NEAR(back.TimeOf(1)[100], res.TimeOf(1)[100], 5e-5);
}

// The keyed layout's rows for modelled curves: Start1 0.00 and Stop1 the
// curve's own injection length, te - tb; other curves take 0 and the
// injection end box. A flow rate adds its row after Ligand. With
// "Display as % Rmax" the simulation is scaled as the data are.
TEST_F(ResultKineticRun, TheKeyedLayoutsRowsFollowEachCurvesModel) {
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_TRUE(form().KinFcTab.UserSelect(2));
  form().StartKinBox.UserSetText("25");
  form().EndKinBox.UserSetText("70");
  ws.FireAllTimers();
  ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  form().ShowModelButton.Click();
  form().ShowLigandButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 1u);
  ASSERT_EQ(form().InjEndBox.Text(), "60.00");
  // Per flow cell seven modelled curves and the blank, which has no model.
  const auto row = [](const char* key, const std::string& cell2, const std::string& cell3, const std::string& blank) {
    std::string line = key;
    for (const std::string& cell : {cell2, cell3}) {
      for (int k = 0; k < 7; ++k) line += "\t" + cell;
      line += "\t" + blank;
    }
    return line + "\n";
  };
  std::string text = form().ResultGraphText(0, TMainForm::rtClamp);
  EXPECT_NE(text.find(row("Start1", "0.00", "0.00", "0")), std::string::npos) << text.substr(0, 600);
  EXPECT_NE(text.find("\n" + row("Stop1", "60.00", "45.00", "60.00") + "Channel\t"), std::string::npos)
      << text.substr(0, 600);
  EXPECT_EQ(text.find("Flowrate"), std::string::npos) << "no flow rate known";
  e().FlowRate = 25;
  text = form().ResultGraphText(0, TMainForm::rtClamp);
  const std::size_t ligand = text.find("\nLigand\t");
  ASSERT_NE(ligand, std::string::npos);
  const std::size_t flowRate = text.find('\n', ligand + 1) + 1;
  EXPECT_EQ(text.substr(flowRate, text.find('\n', flowRate) + 1 - flowRate), row("Flowrate", "25.00", "25.00", "25.00"));
  EXPECT_EQ(text.substr(text.find('\n', flowRate) + 1, 6), "Time1\t");

  // The simulation of curve 1 at its 151st point, in % of its Rmax.
  form().FitOptions.displayPercentRmax = true;
  form().RunChain(stResult);
  const TCurveSet& res = e().Stage(stResult);
  TCurveKinetics r = e().Kinetics[static_cast<std::size_t>(res.SourceCurve[0])];
  const double rmax = r.slot[ksRmax].value;
  ASSERT_GT(rmax, 0);
  r.slot[ksStop].value -= r.slot[ksStart].value;
  r.slot[ksStart].value = 0;
  r.slot[ksJump].value = 0;
  const double t = res.TimeOf(0)[150];
  double model = 0;
  ASSERT_EQ(EvaluateModel(r, &t, &model, 1), 0);
  ASSERT_GT(model, 1);
  text = form().ResultGraphText(0, TMainForm::rtClamp);
  std::istringstream lines(text.substr(text.find("Time1\t")));
  std::string line;
  for (int k = 0; k <= 151; ++k) ASSERT_TRUE(std::getline(lines, line));
  std::istringstream cells(line);
  std::vector<std::string> fields;
  for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
  ASSERT_GE(fields.size(), 3u);
  EXPECT_NEAR(ParseNumber(fields[0], -1), t, 5e-5);
  EXPECT_NEAR(ParseNumber(fields[2], -1), model * 100 / rmax, 5e-5);
}

// "Apply to all" from a residual binding graph reaches only the residual
// binding graphs, and each graph keeps a record of its own look.
TEST_F(ResultKineticRun, ApplyToAllReachesOnlyGraphsOfTheSameKind) {
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  form().StartBoundBox.UserSetText("60");
  form().StopBoundBox.UserSetText("75");
  form().BoundCheck.UserClick();
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  for (int tab : {1, 2}) {
    ASSERT_TRUE(form().FitFcTab.UserSelect(tab));
    form().FitCheck.UserClick();
  }
  ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  form().ShowConcButton.Click();
  form().ShowResidualButton.Click();
  std::vector<TPlot*> residualKd;
  for (const auto& plot : form().ResultPlots)
    if (plot->IsKdPlot() && plot->IsResidualPlot()) residualKd.push_back(plot.get());
  ASSERT_EQ(residualKd.size(), 2u);
  ws.OnShowModal = [this](Panel&) {
    app.GraphPropDlg->YTitleBox.UserSetText("Misfit");
    app.GraphPropDlg->ApplyAllButton.Click();
    return ModalResult::Ok;
  };
  form().GraphPropertiesClick(*residualKd[0]);
  for (const auto& plot : form().ResultPlots) {
    const bool sameKind = plot->IsKdPlot() && plot->IsResidualPlot();
    EXPECT_EQ(plot->Appearance().yTitle == "Misfit", sameKind) << plot->PlotTitle();
  }
  EXPECT_EQ(form().ResultGraphProps.size(), form().ResultPlots.size()) << "a record per graph";
  // The records survive the next run of the page.
  form().RunChain(stResult);
  EXPECT_EQ(residualKd[1]->Appearance().yTitle, "Misfit");
}

// The residual graphs hold data minus fit: the sensorgrams minus their
// models (the kd-only model of flow cell 3 from te on, te included) and the
// bound responses minus the isotherm at their concentration.
TEST_F(ResultKineticRun, ResidualGraphsHoldDataMinusTheFits) {
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_TRUE(form().KinFcTab.UserSelect(2));
  form().KinkdButton.UserClick();
  ASSERT_TRUE(form().Pages.UserSelect(pgBound));
  form().StartBoundBox.UserSetText("60");
  form().StopBoundBox.UserSetText("75");
  form().BoundCheck.UserClick();
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  for (int tab : {1, 2}) {
    ASSERT_TRUE(form().FitFcTab.UserSelect(tab));
    form().FitCheck.UserClick();
  }
  ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  form().ShowConcButton.Click();
  form().ShowResidualButton.Click();
  ws.FireAllTimers();

  const TCurveSet& res = e().Stage(stResult);
  const auto sameSource = [&](int stage, int c) {
    const TCurveSet& set = e().Stage(stage);
    for (int k = 0; k < set.CurveCount; ++k)
      if (set.SourceCurve[k] == res.SourceCurve[c]) return k;
    return -1;
  };
  int sensorgrams = 0, kdOnly = 0, bound = 0;
  for (int c = 0; c < res.CurveCount; ++c) {
    const int kind = form().ResultData.CurveKind.at(static_cast<std::size_t>(c));
    if (kind == rkSensorgramResidual) {
      const TCurveSet& kin = e().Stage(stKinetics);
      const int k = sameSource(stKinetics, c);
      ASSERT_GE(k, 0);
      TCurveKinetics r = e().Kinetics[static_cast<std::size_t>(res.SourceCurve[c])];
      const int n = kin.PointCount[k];
      std::vector<double> model(static_cast<std::size_t>(n));
      ASSERT_EQ(EvaluateModel(r, kin.TimeOf(k), model.data(), n), 0);
      const int first = r.model == 1 ? 160 : 0;  // te = 80 s is the 161st point
      ASSERT_EQ(kin.TimeOf(k)[first], r.model == 1 ? 80 : 0);
      ASSERT_EQ(res.PointCount[c], n - first) << "curve " << c;
      // On the time base of the sensorgrams: the injection begins at 0.
      const double tb = r.slot[ksStart].value;
      ASSERT_EQ(tb, 20);
      for (int i = first; i < n; ++i) {
        ASSERT_EQ(res.TimeOf(c)[i - first], kin.TimeOf(k)[i] - tb);
        ASSERT_NEAR(res.ResponseOf(c)[i - first], kin.ResponseOf(k)[i] - model[static_cast<std::size_t>(i)], 1e-12)
            << "curve " << c << " t " << kin.TimeOf(k)[i];
      }
      ++sensorgrams;
      kdOnly += r.model == 1;
    } else if (kind == rkBoundResidual) {
      const TCurveSet& fit = e().Stage(stAffinity);
      const int k = sameSource(stAffinity, c);
      ASSERT_GE(k, 0);
      const double conc = fit.TimeOf(k)[atConcentration], kd = fit.TimeOf(k)[atKd1], rmax = fit.ResponseOf(k)[arRmax1];
      ASSERT_GT(kd, 0);
      EXPECT_NEAR(res.ResponseOf(c)[arBound], fit.ResponseOf(k)[arBound] - rmax * conc / (conc + kd), 1e-12) << c;
      ++bound;
    }
  }
  EXPECT_EQ(sensorgrams, 14) << "seven with concentrations on each of two flow cells";
  EXPECT_EQ(kdOnly, 7);
  EXPECT_GT(bound, 0);
}

// A sensorgram graph, its residuals and the flow cell's blank (which has no
// model) share one time base, the injection at 0: the axis ends where the
// shifted data end. Printed on a common scale, each graph shares the scale
// of its own kind only, so the residuals are not flattened on the
// sensorgrams' scale nor cut below 0.
TEST_F(ResultKineticRun, ResidualsAndBlanksShareTheSensorgramsTimeBaseAndHaveTheirOwnScale) {
  form().ShowResidualButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 4u);
  const TCurveSet& res = e().Stage(stResult);
  const TCurveSet& kin = e().Stage(stKinetics);
  ASSERT_EQ(kin.TimeOf(0)[0], 0);
  ASSERT_EQ(kin.TimeOf(0)[kin.PointCount[0] - 1], 120);
  int blanks = 0;
  for (int c = 0; c < res.CurveCount; ++c) {
    const int raw = res.SourceCurve[c];
    blanks += e().CurveInfo[static_cast<std::size_t>(raw)].Concentration == 0;
    EXPECT_EQ(res.TimeOf(c)[0], -20) << "curve " << c;
    EXPECT_EQ(res.TimeOf(c)[res.PointCount[c] - 1], 100) << "curve " << c;
  }
  EXPECT_EQ(blanks, 2) << "the blank of each flow cell, without a model";

  RecordingCanvas canvas;
  double xmin, xmax, sensorYmax, ymin, ymax;
  TPlot& sensorgrams = *form().ResultPlots[0];
  TPlot& residuals = *form().ResultPlots[2];
  ASSERT_FALSE(sensorgrams.IsResidualPlot());
  ASSERT_TRUE(residuals.IsResidualPlot());
  sensorgrams.Plot(canvas, 0, 0, 800, 600, PlotPrinter | PlotCommonScale);
  sensorgrams.GetScale(xmin, xmax, ymin, sensorYmax);
  EXPECT_NEAR(xmax, 100, 1) << "not 120: the blank ends where the others do";
  residuals.Plot(canvas, 0, 0, 800, 600, PlotPrinter | PlotCommonScale);
  residuals.GetScale(xmin, xmax, ymin, ymax);
  EXPECT_NEAR(xmin, -20, 1);
  double low = 0, high = 0;
  for (int c = 0; c < res.CurveCount; ++c) {
    if (form().ResultData.CurveKind[static_cast<std::size_t>(c)] != rkSensorgramResidual) continue;
    for (int k = 0; k < res.PointCount[c]; ++k) {
      low = std::min(low, res.ResponseOf(c)[k]);
      high = std::max(high, res.ResponseOf(c)[k]);
    }
  }
  ASSERT_LT(low, 0);
  ASSERT_GT(high, 0);
  ASSERT_GT(sensorYmax, 1.1 * high + 1);
  // The residuals' own range with its tenth at each end: negative residuals
  // inside the axis, and not the sensorgrams' top.
  EXPECT_DOUBLE_EQ(ymin, 1.1 * low);
  EXPECT_DOUBLE_EQ(ymax, 1.1 * high);
}

// With "Display as % Rmax" the modelled sensorgrams start at the injection,
// without the bulk step, in percent of Rmax.
TEST_F(ResultKineticRun, PercentRmaxShiftsAndScalesTheModelledSensorgrams) {
  std::vector<TCurveKinetics>& records = e().KineticRecords();
  const TCurveSet& kin = e().Stage(stKinetics);
  const int raw = kin.SourceCurve[0];
  records[static_cast<std::size_t>(raw)].slot[ksJump].value = 0.5;
  form().FitOptions.displayPercentRmax = true;
  form().RunChain(stResult);
  const TCurveSet& res = e().Stage(stResult);
  ASSERT_EQ(res.SourceCurve[0], raw);
  const TCurveKinetics& r = records[static_cast<std::size_t>(raw)];
  const double tb = r.slot[ksStart].value, rmax = r.slot[ksRmax].value;
  ASSERT_EQ(tb, 20);
  ASSERT_GT(rmax, 0);
  for (int k : {10, 100, 200}) {  // before, during and after the injection
    const double t = kin.TimeOf(0)[k], y = kin.ResponseOf(0)[k];
    const double expected = (t >= 20 && t <= 80 ? y - 0.5 : y) * 100 / rmax;
    EXPECT_DOUBLE_EQ(res.TimeOf(0)[k], t - 20);
    EXPECT_NEAR(res.ResponseOf(0)[k], expected, 1e-9 * std::fabs(expected) + 1e-12);
  }
  EXPECT_TRUE(form().ResultPlots[0]->IsNormPlot());
  EXPECT_TRUE(form().ResultPlots[0]->ZeroModels());
}

}  // namespace
}  // namespace kelvaris
