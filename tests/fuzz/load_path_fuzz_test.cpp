/*
 * Loads broken copies of five kinds of input through the application's Load command in a headless
 * window, then runs the chain from the raw stage. Each input gets 260 copies: 60 growing prefixes,
 * then mutations. Before each copy a good run is loaded if needed, and the file path, curve count
 * and first curve's point count are recorded. A refused copy must leave those three unchanged. An
 * accepted one must become the data file, with one description per curve, each curve within
 * capacity, and total room bounded by what its bytes can hold.
 */
#include <gtest/gtest.h>

#include <random>

#include "app/application.h"
#include "fuzz_support.h"
#include "import/zip_export.h"
#include "platform/headless_window_system.h"
#include "synthetic_compound_file.h"
#include "test_support.h"
#include "zip_writer.h"

namespace kelvaris {
namespace {

// One fixture to break.
struct Input {
  const char* what;
  std::string bytes;
  // Scales the byte count before the room bound is computed.
  long long textPerByte;  // text a file byte may stand for (a zip member inflates)
};

// The zip is assembled under dir; the other fixtures are built in memory.
std::vector<Input> Inputs(const test::TempDir& dir) {
  using synth::Storage;
  using synth::Stream;
  const std::string compound =
      synth::CompoundFile(
          Storage("", {Stream("Environment", "ProcessingUnit=T200\n"),
                       Storage("_Cycle 1", {Storage("_Curve 1", {Stream("Labels", "Fc=1\n"),
                                                                 Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2, 3}))}),
                                            Storage("_Curve 2", {Stream("Labels", "Fc=2\n"),
                                                                 Stream("Segment 1", synth::SegmentRecord(0, 1, {4, 5}))})})}))
          .bytes;
  const std::string zip = test::ZipArchiveBytes(
      dir.Path() + "/export.zip",
      {{"Sprint.XML",
        "<?xml version=\"1.0\"?>\n<Sprint><AnalysisPhase>Overlay</AnalysisPhase><ROIs><ROI><Id>1</Id><Name>A</Name>"
        "</ROI></ROIs><AnalysisCycle><Concentration>1e-7</Concentration></AnalysisCycle><AnalysisCycle>"
        "<Concentration>2e-7</Concentration></AnalysisCycle></Sprint>\n"},
       {"data.txt", "t1;r1;t2;r2\r\n0;1;0;2\r\n0.5;1.5;0.5;2.5\r\n"}},
      0);
  // Plain files count one text byte per file byte; the zip counts kMemberBytesPerArchiveByte,
  // because its members inflate.
  return {
      {"pair columns without a final line feed", "Time\tResp 1\tTime\tResp 2\n0\t1.5\t0\t10\n0.5\t2\t0.5\t20\n1\t2.5\t1\t30", 1},
      {"labelled flow cells", "Fc=1 - 7_X\tFc=1 - 7_Y\tFc=2 - 9_X\tFc=2 - 9_Y\n0\t1\t0\t2\n1\t3\t1\t4\n", 1},
      {"keyed text",
       "Vers 3.41 Data\nConc1\t1e-6\t2e-6\nCycle\t1\t2\nChannel\t1\t2\nTime1\tData1\tTime2\tData2\n0\t1\t0\t2\n1\t2\t1\t3\n",
       1},
      {"compound document", compound, 1},
      {"zip export", zip, static_cast<long long>(kMemberBytesPerArchiveByte)},
  };
}

// Broken copies of files of every kind, loaded as the Load command loads
// them, through recognition, reading, the sample table and the chain: a
// refused copy leaves the loaded run as it was, and an accepted one holds
// consistent curves in no more room than its bytes can hold points.
TEST(FuzzLoadPath, EveryKindOfFile) {
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& f = *app.MainForm;
  const std::string good = dir.Write("good.txt", test::IsothermRunText());
  std::mt19937 rng(5);
  for (const Input& input : Inputs(dir)) {
    for (int k = 0; k < 260; ++k) {
      // Reloads the good run when nothing is loaded and on every 40th copy (k = 0, 40, 80, ...),
      // so a refusal is compared against a loaded run.
      if (!f.Experiment.DataLoaded || k % 40 == 0) ASSERT_TRUE(f.Load({.paths = {good}, .showMessages = false}).loaded);
      // For the first 60 copies, k/60 of the bytes: k = 0 is an empty file, k = 30 half of it.
      const std::string copy = k < 60 ? input.bytes.substr(0, input.bytes.size() * k / 60) : test::Mutate(input.bytes, rng);
      const std::string path = dir.Write("copy.dat", copy);
      const std::string what = std::string(input.what) + " copy " + std::to_string(k);
      // A reference, so after the load it shows the raw stage as the load left it.
      const TCurveSet& raw = f.Experiment.Stage(stRaw);
      const std::string fileBefore = f.DataFilePath;
      const int curvesBefore = raw.CurveCount;
      const int pointsBefore = raw.CurveCount > 0 ? raw.PointCount[0] : -1;
      f.Experiment.Busy = true;
      const bool loaded = f.Load({.paths = {path}, .showMessages = false}).loaded;
      // Runs the chain whenever data is loaded, including the earlier run left by a refusal.
      if (f.Experiment.DataLoaded) f.RunChain(stRaw);
      f.Experiment.Busy = false;
      if (!loaded) {
        ASSERT_EQ(f.DataFilePath, fileBefore) << what;
        ASSERT_EQ(raw.CurveCount, curvesBefore) << what;
        ASSERT_EQ(raw.CurveCount > 0 ? raw.PointCount[0] : -1, pointsBefore) << what;
        continue;
      }
      ASSERT_EQ(f.DataFilePath, path) << what;
      ASSERT_EQ(static_cast<int>(f.Experiment.CurveInfo.size()), raw.CurveCount) << what;
      for (int c = 0; c < raw.CurveCount; ++c) ASSERT_LE(raw.PointCount[c], raw.Capacity) << what;
      // The same bound as FuzzReader: each curve costs its capacity plus kPointsPerCurve.
      const long long room = static_cast<long long>(raw.CurveCount) * (raw.Capacity + kPointsPerCurve);
      EXPECT_LE(room, RawRoomFor(PointsTextCanHold(static_cast<std::size_t>(input.textPerByte) * copy.size()))) << what;
    }
  }
}

}  // namespace
}  // namespace kelvaris
