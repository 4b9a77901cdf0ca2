// Real sensorgram exports of four instrument families (tests/data/exports,
// see its README): every point read, with the flow cells, injections,
// concentrations and hidden model curves their labels give. The expected
// numbers were counted from the files themselves, not taken from a read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "import/data_readers.h"
#include "import/file_bytes.h"
#include "import/format_recognition.h"
#include "platform/headless_window_system.h"
#include "test_support.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using Read = test::ReaderResult;

// As the loader reads a file: recognised by its first bytes, then read.
Read ReadExport(const std::string& name) { return test::ReadFixture("exports/" + name); }

std::vector<int> Column(const RawRun& run, int TCurveInfo::*member) {
  std::vector<int> out;
  for (const TCurveInfo& info : run.info) out.push_back(info.*member);
  return out;
}

std::vector<int> PointCounts(const RawRun& run) { return run.curves.PointCount; }

std::vector<int> Hidden(const RawRun& run) {
  std::vector<int> out;
  for (int c = 0; c < run.curves.CurveCount; ++c)
    if (run.curves.CurveFlags[c] & cfHiddenInjection) out.push_back(c);
  return out;
}

// The first and last point of curve c.
void ExpectEnds(const RawRun& run, int c, double t0, double r0, double t1, double r1) {
  const int n = run.curves.PointCount[c];
  ASSERT_GT(n, 0);
  EXPECT_EQ(run.curves.TimeOf(c)[0], t0) << c;
  EXPECT_EQ(run.curves.ResponseOf(c)[0], r0) << c;
  EXPECT_EQ(run.curves.TimeOf(c)[n - 1], t1) << c;
  EXPECT_EQ(run.curves.ResponseOf(c)[n - 1], r1) << c;
}

// A TAB before every CR LF and a byte-order mark; "Fc 2-1" is flow cell 2
// less its reference, "Cy 4" the cycle, "Conc 18 µM" the concentration.
// 50 rows give times without responses: no points.
TEST(InstrumentExports, EightChannelKineticsWithCyclesAndConcentrations) {
  Read r = ReadExport("wetlabtools_8k_kinetics.txt");
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.format, DataFormat::FlowCellText);
  EXPECT_EQ(PointCounts(r.run), std::vector<int>(12, 5624));
  EXPECT_EQ(Column(r.run, &TCurveInfo::FlowCell), std::vector<int>(12, 2));
  EXPECT_EQ(Column(r.run, &TCurveInfo::Injection), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(r.run.highestFlowCell, 2);
  const double micromolar[] = {18, 6, 2, 0.666, 0.222, 0.074, 0.027, 0.008, 0.0027, 0.00091, 0.0003, 0.0001};
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(r.run.info[c].Concentration, micromolar[c] * 1e-6, micromolar[c] * 1e-15);
  ASSERT_EQ(r.run.samples.size(), 12u);
  EXPECT_EQ(r.run.samples[0].name, "sample_1");
  EXPECT_EQ(r.run.samples[0].concentration, "18uM");
  EXPECT_EQ(r.run.samples[11].injection, 12);
  EXPECT_EQ(r.run.samples[11].concentration, "0.0001uM");
  EXPECT_TRUE(Hidden(r.run).empty());
  ExpectEnds(r.run, 0, -37.2999992370605, -0.0808003701022244, 530, 5.94119998206952);
  ExpectEnds(r.run, 11, -37.2999992370605, 0.0462996299065708, 530, -0.0899000179269933);
}

// Steady-state responses against concentration ("Req vs Conc", 100 rows of
// the fitted isotherm, then the 12 measured points in a second table): no
// sensorgram, refused with a message that says what the file is, rather than
// read as one "curve" whose times are concentrations.
TEST(InstrumentExports, AffinityPlotIsRefusedAsWhatItIs) {
  Read r = ReadExport("wetlabtools_8k_sample-1_affinity.txt");
  EXPECT_EQ(r.format, DataFormat::AffinityPlotExport);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.caption, "File Read Error");
  EXPECT_NE(r.message.text.find("affinity plot export"), std::string::npos) << r.message.text;
  EXPECT_EQ(r.run.curves.CurveCount, 0);
}

// Comma-separated, "Fc=1-11": flow cell 1, cycle 11; the last line has no
// line feed and is read.
TEST(InstrumentExports, CommaSeparatedFlowCellsAndCycles) {
  Read r = ReadExport("gci_ZIKV_DMSO.csv");
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.format, DataFormat::FlowCellText);
  EXPECT_EQ(PointCounts(r.run), std::vector<int>(16, 4839));
  EXPECT_EQ(Column(r.run, &TCurveInfo::FlowCell), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
  EXPECT_EQ(Column(r.run, &TCurveInfo::Injection), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
  EXPECT_EQ(r.run.highestFlowCell, 4);
  EXPECT_TRUE(r.run.samples.empty());
  ExpectEnds(r.run, 0, -69.975, -0.13, 50.975, 0);
  ExpectEnds(r.run, 15, -69.975, -0.96, 50.975, 0);
}

// Comma-separated with lines of bare commas between the rows, no final line
// feed; five fitted curves become hidden injections after the eleven
// cycles; "conc=0.0585" has no unit and is no concentration.
TEST(InstrumentExports, CsvWithFittedCurvesAndEmptyRows) {
  Read r = ReadExport("rstoolbox_spr_data.csv");
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.format, DataFormat::HeadedPairText);
  EXPECT_EQ(PointCounts(r.run), (std::vector<int>{5675, 5674, 5674, 5673, 5672, 5671, 5671, 5670, 5670, 5670, 5670,
                                                  11341, 11339, 11339, 11339, 11339}));
  EXPECT_EQ(Column(r.run, &TCurveInfo::Injection),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(Column(r.run, &TCurveInfo::FlowCell), std::vector<int>(16, 1));
  EXPECT_EQ(Hidden(r.run), (std::vector<int>{11, 12, 13, 14, 15}));
  for (const TCurveInfo& info : r.run.info) EXPECT_EQ(info.Concentration, 0);
  EXPECT_TRUE(r.run.samples.empty());
  ExpectEnds(r.run, 0, -37.40000153, -0.011209273, 530, 0.476899936);
  ExpectEnds(r.run, 11, -37, 0, 530, 5.068385172);
  ExpectEnds(r.run, 15, -36.90000153, 0, 530, 37.75745943);
}

// "Cycle: 5  CD16  2 nM" beside "Fitted Cycle: 5 ...": six cycles of data,
// six hidden model curves numbered after them.
TEST(InstrumentExports, FourFlowCellExportWithFittedCycles) {
  Read r = ReadExport("biacore_pkg_aCD16_3G8_Mouse.txt");
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.format, DataFormat::HeadedPairText);
  EXPECT_EQ(PointCounts(r.run), std::vector<int>(12, 4802));
  EXPECT_EQ(Column(r.run, &TCurveInfo::Injection), (std::vector<int>{1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12}));
  EXPECT_EQ(Hidden(r.run), (std::vector<int>{1, 3, 5, 7, 9, 11}));
  const double nanomolar[] = {2, 4, 8, 16, 32, 8};
  for (int c = 0; c < 12; ++c) EXPECT_NEAR(r.run.info[c].Concentration, nanomolar[c / 2] * 1e-9, 1e-18) << c;
  ASSERT_EQ(r.run.samples.size(), 12u);
  EXPECT_EQ(r.run.samples[0].name, "CD16");
  EXPECT_EQ(r.run.samples[0].concentration, "2nM");
  ExpectEnds(r.run, 0, -59.96, -0.103353, 420.14, 0.0834961);
  ExpectEnds(r.run, 11, -59.96, 0, 420.14, 9.26579e-6);
}

// Through the Load command's loader: the samples go into the sample and
// compound tables, the concentrations come back from them, and the Data
// stage leaves the fitted curves out.
TEST(InstrumentExports, LoadedSamplesFillTheTables) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form = *app.MainForm;
  ASSERT_TRUE(form.Load({.paths = {test::DataFile("exports/biacore_pkg_aCD16_3G8_Mouse.txt")}}).loaded);
  EXPECT_TRUE(ws.Messages().empty());
  form.RunChain(stRaw);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "CD16");
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(2), 4e-9);
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(6), 8e-9);
  EXPECT_EQ(form.Experiment.Stage(stData).CurveCount, 6);

  ASSERT_TRUE(form.Load({.paths = {test::DataFile("exports/wetlabtools_8k_kinetics.txt")}}).loaded);
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(1), 18e-6);
  EXPECT_DOUBLE_EQ(form.ConcentrationOfInjection(12), 0.0001e-6);
  EXPECT_EQ(form.CompoundGrid.Cell(1, 1), "sample_1");
}

}  // namespace
}  // namespace kelvaris
