// Loading the result exports that span several files: the XML documents of
// a run, the spot folder and the zip export, through LoadDataFile.
#include <gtest/gtest.h>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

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
  ASSERT_TRUE(form.LoadDataFile(test::DataFile("xml/230309_001.frd"), true));
  EXPECT_TRUE(ws.Messages().empty());
  ASSERT_EQ(form.Experiment.Stage(stRaw).CurveCount, 2);
  EXPECT_EQ(form.RowUpDown.Position(), 6);
  EXPECT_EQ(form.SampleGrid.Cell(1, 1), "130n");
  EXPECT_EQ(form.SampleGrid.Cell(1, 2), "69.2n");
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

}  // namespace
}  // namespace kelvaris
