#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "synthetic_compound_file.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using synth::Storage;
using synth::Stream;

class CompoundLoad : public ::testing::Test {
 protected:
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& m : ws.Messages()) texts.push_back(m.caption + ": " + m.text);
    return texts;
  }

  // A run of the four-flow-cell instrument: one cycle per sample, flow
  // cells 1 and 2 in each.
  std::string Run(const std::vector<std::string>& samples) {
    std::vector<synth::CompoundNode> top{Stream("Environment", "ProcessingUnit=BiacoreT200\n"),
                                         Stream("FileTag", "ConcUnit=nM")};
    for (std::size_t k = 0; k < samples.size(); ++k) {
      std::vector<synth::CompoundNode> curves;
      for (int fc = 1; fc <= 2; ++fc)
        curves.push_back(
            Storage("_Curve " + std::to_string(fc),
                    {Stream("\x03Keywords", samples[k]), Stream("Labels", "Fc=" + std::to_string(fc) + "\n"),
                     Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2, 3}))}));
      top.push_back(Storage("_Cycle " + std::to_string(k + 1), {Storage("_Window 1", std::move(curves))}));
    }
    return dir.Write("run.blr", synth::CompoundFile(Storage("", std::move(top))).bytes);
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form = *app.MainForm;
};

// The real kinetics run: eight cycles on flow cells 3 and 4, the samples
// and their concentrations in nM, the run's temperature and flow rate.
TEST_F(CompoundLoad, RealKineticsRunFillsTheTables) {
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("t200_b2_binding.blr")}}).loaded);
  EXPECT_TRUE(ws.Messages().empty());
  const TCurveSet& raw = form.Experiment.Stage(stRaw);
  ASSERT_EQ(raw.CurveCount, 16);
  EXPECT_EQ(raw.Capacity, 10512);
  EXPECT_EQ(raw.PointCount[0], 10508);
  EXPECT_DOUBLE_EQ(raw.TimeOf(15)[10511], 0.1 + 10511 * 0.1);
  EXPECT_EQ(raw.ResponseOf(15)[10511], 28925.310546875);
  EXPECT_EQ(form.Experiment.CurveInfo[15].Injection, 8);
  EXPECT_EQ(form.Experiment.CurveInfo[15].FlowCell, 4);
  EXPECT_EQ(form.Experiment.InstrumentKind, Instrument::T200);
  EXPECT_EQ(form.Experiment.Temperature, 25.004);
  EXPECT_EQ(form.Experiment.FlowRate, 50.0);
  ASSERT_EQ(form.Experiment.Ligands.size(), 5u);
  EXPECT_EQ(form.Experiment.Ligands[4].Name, "Flowcell 4");

  const char* cells[] = {"Startup", "0", "0.33n", "0.5n", "0.74n", "1.1n", "1.6n", "2.5n"};
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(form.SampleGrid.Cell(1, row), cells[row - 1]) << row;
    EXPECT_EQ(form.InjAnalyteGrid.Cell(1, row), row == 1 ? "1" : "2") << row;
  }
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(3), 0.33e-9);
  EXPECT_EQ(form.CompoundGrid.RowCount(), 3);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "running buffer") << "takes the place of \"Analyte 1\"";
  EXPECT_EQ(form.CompoundGrid.Cell(1, 2), "B2");
  EXPECT_EQ(form.CompoundGrid.Cell(2, 2), "33000");
  EXPECT_EQ(form.AnalyteListBox.Items(), (std::vector<std::string>{"All analytes", "running buffer", "B2"}));
}

// Samples are entered only into tables the load has reset; an analyte the
// user named before keeps its row and the new names follow it.
TEST_F(CompoundLoad, SamplesFollowTheAnalyteTable) {
  const std::string path =
      Run({"Sample_1_Sample=Drug\nSample_1_Conc#=5\nSample_1_MW#=300\n", "Sample_1_Sample=buffer BLANK\n",
           "Sample_1_Sample=dmso 2%\n", "Sample_1_Sample=Drug\nSample_1_Conc#=10\n"});
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "5n");
  EXPECT_EQ(form.SampleGrid.Cell(1, 2), "0");
  EXPECT_EQ(form.SampleGrid.Cell(1, 3), "d");
  EXPECT_EQ(form.SampleGrid.Cell(1, 4), "10n");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 1), "1");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 2), "2") << "\"blank\" is an analyte of its own";
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 4), "1");
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "Drug");
  EXPECT_EQ(form.CompoundGrid.Cell(2, 1), "300");
  EXPECT_EQ(form.CompoundGrid.Cell(1, 2), "blank");
  EXPECT_EQ(form.CompoundGrid.Cell(3, 2), "1");
  EXPECT_EQ(form.CompoundUpDown.Position(), 2);
  EXPECT_EQ(form.Experiment.CurveInfo[7].Injection, 4);

  // Loading again without "Clear method": the file's samples replace the
  // typed ones and the analytes no longer named.
  ASSERT_TRUE(test::TypeIntoCell(form.SampleGrid, 1, 1, "7u"));
  form.ClearMethod = false;
  ASSERT_TRUE(form.Load({.paths = {Run({"Sample_1_Sample=Other\nSample_1_Conc#=1\n"})}}).loaded);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "1n");
  EXPECT_EQ(form.CompoundGrid.RowCount(), 2);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "Other");
}

// A method's tables under the real kinetics run ("Clear method" off): the
// run is analysed with the samples its file names, keeping the method's
// hidden injection and the weight it gave an analyte the file names
// without one. A file that names no samples takes the table as it is.
TEST_F(CompoundLoad, ARunsOwnSamplesReplaceAMethodsTable) {
  ASSERT_TRUE(form.Load({.paths = {Run({"Sample_1_Sample=running buffer\n",
                                     "Sample_1_Sample=Drug\nSample_1_Conc#=5\nSample_1_MW#=300\n",
                                     "Sample_1_Sample=Drug\nSample_1_Conc#=10\n"})}}).loaded);
  ASSERT_TRUE(test::TypeIntoCell(form.CompoundGrid, 2, 1, "18"));
  form.SampleGrid.SetHidden(1, 1, true);
  form.StockConcBox.SetText("1u");

  form.ClearMethod = false;
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("t200_b2_binding.blr")}}).loaded);
  EXPECT_TRUE(form.SamplesFromDataFile);
  const char* cells[] = {"Startup", "0", "0.33n", "0.5n", "0.74n", "1.1n", "1.6n", "2.5n"};
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(form.SampleGrid.Cell(1, row), cells[row - 1]) << row;
    EXPECT_EQ(form.InjAnalyteGrid.Cell(1, row), row == 1 ? "1" : "2") << row;
  }
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(8), 2.5e-9);
  EXPECT_EQ(form.StockConcBox.Text(), "") << "the method's dilution series went with its samples";
  ASSERT_EQ(form.CompoundGrid.RowCount(), 3);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "running buffer");
  EXPECT_EQ(form.CompoundGrid.Cell(2, 1), "18") << "the method's weight for the same analyte";
  EXPECT_EQ(form.CompoundGrid.Cell(1, 2), "B2");
  EXPECT_EQ(form.CompoundGrid.Cell(2, 2), "33000") << "the file's own weight";
  const TCurveSet& raw = form.Experiment.Stage(stRaw);
  for (int c = 0; c < raw.CurveCount; ++c)
    EXPECT_EQ((raw.CurveFlags[c] & cfHiddenInjection) != 0, form.Experiment.CurveInfo[c].Injection == 1) << c;

  ASSERT_TRUE(form.Load({.paths = {test::DataFile("headerless_two_curves.txt")}}).loaded);
  EXPECT_FALSE(form.SamplesFromDataFile);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "Startup");
  EXPECT_EQ(form.SampleGrid.Cell(1, 2), "0");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 2), "2");
  EXPECT_EQ(form.CompoundGrid.Cell(1, 2), "B2");
}

// A corrupt container is refused with its message and the loaded curves
// stay; a container without a mini stream says so even to a quiet load.
TEST_F(CompoundLoad, BrokenContainersKeepTheLoadedCurves) {
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("t200_her3_immobilization.blr")}}).loaded);
  const double response = form.Experiment.Stage(stRaw).ResponseOf(7)[100];

  std::string broken = synth::CompoundFile(Storage("", {Storage("_Curve 1", {})})).bytes;
  broken.resize(600);  // the directory is cut off
  const std::string brokenPath = dir.Write("broken.blr", broken);
  EXPECT_FALSE(form.Load({.paths = {brokenPath}}).loaded);
  EXPECT_EQ(Shown(), std::vector<std::string>{"File Load Error: Could not find data in file\n" + brokenPath});
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 8);
  EXPECT_EQ(form.Experiment.Stage(stRaw).ResponseOf(7)[100], response);

  ws.ClearMessages();
  std::vector<float> responses(1100, 5.0f);
  synth::CompoundImage image = synth::CompoundFile(Storage(
      "",
      {Storage("_Cycle 1",
               {Storage("_Curve 1", {Stream("Labels", "Fc=2\n"), Stream("Segment 1", "a"), Stream("Segment 2", "b")}),
                Storage("_Curve 2",
                        {Stream("Labels", "Fc=2\n"), Stream("Segment 1", synth::SegmentRecord(0, 1, responses))})})}));
  image.Put32(image.EntryOffset(0) + 116, 0xFFFFFFFEu);
  EXPECT_TRUE(form.Load({.paths = {dir.Write("nomini.blr", image.bytes)}, .showMessages = false}).loaded);
  EXPECT_EQ(Shown(), std::vector<std::string>{"OLE Error: No small block defined"});
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 1);
  EXPECT_EQ(form.Experiment.Stage(stRaw).PointCount[0], 1100) << "a segment of regular sectors";
  EXPECT_EQ(form.Experiment.CurveInfo[0].FlowCell, 1) << "the labels were in the lost mini stream";

  ws.ClearMessages();
  EXPECT_TRUE(form.Load({.paths = {dir.Write("nomini.blr", image.bytes)}}).loaded);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"OLE Error: Multiple segments not read", "OLE Error: No small block defined"}));
}

}  // namespace
}  // namespace kelvaris
