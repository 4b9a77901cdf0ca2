// Loading the result exports that span several files: the XML documents of
// a run, the spot folder and the zip export, through the Load operation.
#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "test_support.h"
#include "zip_writer.h"

namespace kelvaris {
namespace {

class ResultExportLoad : public ::testing::Test {
 protected:
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form = *app.MainForm;
};

// The two real documents: a curve each, six rows, and each injection's last
// association step as its sample.
TEST_F(ResultExportLoad, XmlDocumentsFillTheSampleTable) {
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("xml/230309_001.frd")}}).loaded);
  EXPECT_TRUE(ws.Messages().empty());
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 2);
  EXPECT_EQ(form.RowUpDown.Position(), 6);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "130ug/ml");
  EXPECT_EQ(form.SampleGrid.Cell(1, 2), "69.2ug/ml");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 1), "3");
  ASSERT_EQ(form.CompoundGrid.RowCount(), 4);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "wt") << "the default first analyte takes the first name";
  EXPECT_EQ(form.CompoundGrid.Cell(1, 3), "wt dtt 2.5 mM");
  EXPECT_EQ(form.CompoundGrid.Cell(2, 3), "0");
  EXPECT_EQ(form.AnalyteListBox.Items().front(), "All analytes");
  EXPECT_EQ(form.AnalyteListBox.Count(), 4);
  ASSERT_EQ(form.Experiment.Ligands.size(), 2u);
  EXPECT_EQ(form.Experiment.Ligands[1].Name, form.Experiment.DefaultLigandName(1));
}

// The documents' concentrations are 130 and 69.2 µg/ml of an analyte
// without a molecular weight: the curves keep them in g/L and say so, and
// the Compnd page names the analyte. An MW typed there makes them molar:
// 0.13 g/L / 150000 g/mol = 8.6667e-7 M (by hand).
TEST_F(ResultExportLoad, XmlMassConcentrationsBecomeMolarWithAnMw) {
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("xml/230309_001.frd")}}).loaded);
  form.RunChain(stRaw);
  const auto& info = form.Experiment.CurveInfo;
  ASSERT_EQ(info.size(), 2u);
  EXPECT_DOUBLE_EQ(info[0].Concentration, 0.13);
  EXPECT_DOUBLE_EQ(info[1].Concentration, 0.0692);
  EXPECT_TRUE(info[0].MassConcentration && info[1].MassConcentration);
  EXPECT_EQ(form.ConcentrationText(0), "130ug/ml");
  EXPECT_TRUE(form.MassUnitLabel.Visible());
  EXPECT_NE(form.MassUnitLabel.Caption().find("wt dtt 2.5 mM"), std::string::npos) << form.MassUnitLabel.Caption();

  ASSERT_TRUE(test::TypeIntoCell(form.CompoundGrid, 2, 3, "150000"));
  form.RunChain(stScale);
  EXPECT_NEAR(info[0].Concentration, 8.6667e-7, 1e-11);
  EXPECT_NEAR(info[1].Concentration, 4.6133e-7, 1e-11);
  EXPECT_FALSE(info[0].MassConcentration || info[1].MassConcentration);
  EXPECT_EQ(form.ConcentrationText(0), "866.667nM");
  EXPECT_FALSE(form.MassUnitLabel.Visible());
}

// A spot folder names the flow cells after its ligands, replacing the list
// that was there, and lays out one cell per injection; a folder that cannot
// be read keeps the loaded curves.
TEST_F(ResultExportLoad, SpotFolderLaysOutItsInjections) {
  form.Experiment.ExtendLigands(4);
  form.Experiment.Ligands[1].Colour = 7;
  dir.Write("Spot file.txt", "Spot number\tLigand\n1\tHER2\n2\tHER3\n3\tHER2\n");
  dir.Write("Kinetics_comments.txt",
            "0:10:00 Valve in Injection (Drug 10uM)\n0:20:00 Valve in Injection (Buffer 0)\n"
            "0:30:00 Valve in Injection (Drug 5uM)\n");
  dir.Write("KineticsData1.txt", "9\t1\t2\t3\n10\t1\t2\t3\n20\t1\t2\t3\n30\t4\t5\t6\n31\t4\t5\t6\n");
  ASSERT_TRUE(form.Load({.paths = {dir.Path() + "/Spot file.txt"}}).loaded);
  EXPECT_TRUE(ws.Messages().empty());
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 9);
  ASSERT_EQ(form.Experiment.Ligands.size(), 3u);
  EXPECT_EQ(form.Experiment.Ligands[0].Name, "Ligand");
  EXPECT_EQ(form.Experiment.Ligands[2].Name, "HER3");
  EXPECT_EQ(form.Experiment.Ligands[1].Colour, TLigand{}.Colour) << "the list starts afresh";
  EXPECT_EQ(form.RowUpDown.Position(), 12);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "10uM");
  EXPECT_EQ(form.SampleGrid.Cell(1, 3), "5uM");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 2), "1") << "Buffer sorts before Drug";
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 3), "2");
  EXPECT_EQ(form.CompoundGrid.Cell(1, 2), "Drug");

  dir.Write("Kinetics_comments.txt", "0:10:00 Valve in Injection\n");
  EXPECT_FALSE(form.Load({.paths = {dir.Path() + "/Spot file.txt"}}).loaded);
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].text, "Analyte name mismatch\n" + dir.Path() + "/Spot file.txt");
  EXPECT_EQ(form.Experiment.Stage(stRaw).CurveCount, 9);
}

// An archive that is not an export is refused and the loaded curves stay;
// an export lays out one analyte per curve.
TEST_F(ResultExportLoad, ZipExports) {
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("xml/230309_001.frd")}}).loaded);
  ws.ClearMessages();
  EXPECT_FALSE(form.Load({.paths = {test::DataFile("zip/sprfitting2023_Fitting_Examples.zip")}}).loaded);
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].text,
            "Could not find Sprint.xml in zip file\n" + test::DataFile("zip/sprfitting2023_Fitting_Examples.zip"));
  EXPECT_EQ(ws.Messages()[0].caption, "File Read Error");
  EXPECT_EQ(form.Experiment.Stage(stRaw).CurveCount, 2);
  EXPECT_EQ(form.Experiment.Stage(stRaw).PointCount[1], 51150);

  const std::string sprint =
      "<Sprint><AnalysisPhase>Overlay</AnalysisPhase><NrOfResultArr>2</NrOfResultArr>"
      "<ROI><Name>Fc1</Name></ROI><ROI><Name>Fc2</Name></ROI>"
      "<AnalysisCycle><Concentration>1e-7</Concentration><Title>low</Title></AnalysisCycle>"
      "<AnalysisCycle><Concentration>2e-7</Concentration><Title>high</Title></AnalysisCycle></Sprint>";
  const std::string data = "a;b;c;d;e;f;g;h\r\n0;1;0;2;0;3;0;4\r\n1;1;1;2;1;3;1;4\r\n";
  const std::string path = dir.Path() + "/export.zip";
  test::ZipArchiveBytes(path, {{"Sprint.XML", sprint}, {"data.txt", data}});
  form.Experiment.InstrumentKind = Instrument::T100;
  ws.ClearMessages();
  ASSERT_TRUE(form.Load({.paths = {path}}).loaded);
  EXPECT_TRUE(ws.Messages().empty());
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 4);
  EXPECT_EQ(form.Experiment.InstrumentKind, Instrument::Other);
  EXPECT_EQ(form.RowUpDown.Position(), 12);
  EXPECT_EQ(form.SampleGrid.RowCount(), 13);
  EXPECT_EQ(form.SampleGrid.ColCount(), 2);
  EXPECT_EQ(form.SampleGrid.Cell(1, 3), "2E-7");
  EXPECT_EQ(form.InjAnalyteGrid.Cell(1, 4), "4");
  EXPECT_EQ(form.CompoundGrid.Cell(1, 4), "Fc2(high)");
}

}  // namespace
}  // namespace kelvaris
