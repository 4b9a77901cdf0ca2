/*
 * Tests ReadCompoundResultFile, which turns a compound file of cycles and curves into a RawRun,
 * and the text helpers it uses. ReadBytes passes the bytes to the reader through test::ReadWith,
 * which collects success, the message, the notices and the run. Real data files are checked
 * against point counts, sums and points decoded separately; synthetic files built with Curve,
 * Cycle and RunFile check how the instrument kind picks curves, how cycles and curves are ordered
 * and numbered, how samples and concentrations are named, and how short records, shared streams
 * and time-correction streams are read.
 */
#include "import/compound_result_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "import/data_readers.h"
#include "import/format_recognition.h"
#include "synthetic_compound_file.h"
#include "test_support.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using synth::CompoundNode;
using synth::Storage;
using synth::Stream;

// Reads the whole file in binary mode, so no byte is translated.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using Read = test::ReaderResult;

// kind is the instrument kind the reader starts from; the TYPE105 cases below show it kept when
// the environment does not settle the kind.
Read ReadBytes(const std::string& bytes, Instrument kind = Instrument::Other) {
  ReaderOptions options;
  options.instrumentKind = kind;
  return test::ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress&) {
    return ReadCompoundResultFile(bytes, options, run, message, nullptr);
  });
}

// Sums curve c's responses over its point count, in double.
double SumOfResponses(const TCurveSet& set, int c) {
  double sum = 0;
  for (int i = 0; i < set.PointCount[c]; ++i) sum += set.ResponseOf(c)[i];
  return sum;
}

// The curve of an injection and flow cell, or -1.
int CurveOf(const RawRun& run, int injection, int flowCell) {
  for (std::size_t c = 0; c < run.info.size(); ++c)
    if (run.info[c].Injection == injection && run.info[c].FlowCell == flowCell) return static_cast<int>(c);
  return -1;
}

// Every curve an independent decoder found in the real file, with its
// point count, its sum and every 100th point.
TEST(CompoundResultFile, RealRunMatchesTheIndependentDecoding) {
  const std::string bytes = ReadAll(test::DataFile("t200_her3_immobilization.blr"));
  // RecogniseFormat needs only the first 20 bytes to tell a compound document.
  ASSERT_EQ(RecogniseFormat(bytes.substr(0, 20)).format, DataFormat::CompoundDocument);
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_TRUE(r.notices.empty());
  EXPECT_EQ(r.run.instrumentKind, Instrument::T200) << "ProcessingUnit=BiacoreT200";
  EXPECT_EQ(r.run.temperature, 25.0) << "event 13 of the first event log in search order";
  EXPECT_EQ(r.run.flowRate, 5.0);
  EXPECT_EQ(r.run.naming, FlowCellNaming::FourFlowCells);
  EXPECT_EQ(r.run.highestFlowCell, 4);
  const TCurveSet& set = r.run.curves;

  // Each "curve" line gives a label, flow cell, point count and response sum; the "point" lines
  // after it give index, time and response for that curve.
  std::istringstream expected(ReadAll(test::DataFile("t200_her3_immobilization.expected.txt")));
  std::string line;
  int curve = -1, curves = 0;
  while (std::getline(expected, line)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "curve") {
      std::string label;
      int flowCell = 0, points = 0, cycle = 0;
      double sum = 0;
      in >> label >> flowCell >> points >> sum;
      // The label starts "Cycle<number>_", and that number is the injection the reader gave the
      // curve.
      ASSERT_EQ(std::sscanf(label.c_str(), "Cycle%d_", &cycle), 1);
      curve = CurveOf(r.run, cycle, flowCell);
      ASSERT_GE(curve, 0) << label;
      EXPECT_EQ(set.PointCount[curve], points) << label;
      EXPECT_DOUBLE_EQ(SumOfResponses(set, curve), sum) << label;
      ++curves;
    } else if (kind == "point") {
      int i = 0;
      double t = 0, y = 0;
      in >> i >> t >> y;
      // Points are compared exactly, not within a tolerance, so any change in how values are
      // widened from the record shows here.
      EXPECT_EQ(set.TimeOf(curve)[i], t) << "curve " << curve << " point " << i;
      EXPECT_EQ(set.ResponseOf(curve)[i], y) << "curve " << curve << " point " << i;
    }
  }
  EXPECT_EQ(curves, 8);
  EXPECT_EQ(set.CurveCount, 8) << "the subtracted curves have no segment";
  EXPECT_EQ(set.Capacity, 2136);
}

// The second real run, as the container reads by hand: one curve per
// cycle, flow cells 1 to 4, 1 s sampling from 1 s.
TEST(CompoundResultFile, SecondRealRun) {
  const Read r = ReadBytes(ReadAll(test::DataFile("t200_her2_her3_immobilization.blr")));
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.run.temperature, 25.004);
  EXPECT_EQ(r.run.flowRate, 10.0);
  struct Row {
    int points;
    double first, last, sum;
  };
  const Row rows[] = {{1332, 24930.970703125, 24985.609375, 41257858.677734375},
                      {2016, 24735.109375, 27728.740234375, 62691096.4765625},
                      {1341, 24495.7890625, 24531.380859375, 40879139.376953125},
                      {2016, 24724.369140625, 27540.48046875, 62500956.453125}};
  ASSERT_EQ(r.run.curves.CurveCount, 4);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(r.run.info[c].Injection, c + 1);
    EXPECT_EQ(r.run.info[c].FlowCell, c + 1);
    const int n = r.run.curves.PointCount[c];
    ASSERT_EQ(n, rows[c].points) << c;
    EXPECT_EQ(r.run.curves.TimeOf(c)[0], 1.0);
    // Times start at 1 s in steps of 1 s, so the last point, n - 1, sits at n seconds.
    EXPECT_EQ(r.run.curves.TimeOf(c)[n - 1], n);
    EXPECT_EQ(r.run.curves.ResponseOf(c)[0], rows[c].first);
    EXPECT_EQ(r.run.curves.ResponseOf(c)[n - 1], rows[c].last);
    EXPECT_DOUBLE_EQ(SumOfResponses(r.run.curves, c), rows[c].sum);
  }
}

// SegmentRecord's first two arguments are the first time and the step, as the loose-segment test's
// 10 + 3 * 2 = 16 shows; here every segment starts at 0 with 0.5 s steps. A Keywords stream is
// added only when keywords are given.
CompoundNode Curve(const std::string& name, const std::string& keywords, int flowCell, int segments,
                   std::vector<float> responses = {1, 2, 3}) {
  std::vector<CompoundNode> streams;
  if (!keywords.empty()) streams.push_back(Stream("\x03Keywords", keywords));
  streams.push_back(Stream("Labels", "Sensorgram Fc=" + std::to_string(flowCell) + "\nTime\ns\n"));
  for (int k = 1; k <= segments; ++k)
    streams.push_back(Stream("Segment " + std::to_string(k), synth::SegmentRecord(0, 0.5, responses)));
  return Storage(name, std::move(streams));
}

// The event log gives event 13 as 21.5 and event 28 as 30, read as temperature and flow rate; the
// curves sit one storage deeper, in "_Window 1", so the reader finds them below the cycle at any
// depth.
CompoundNode Cycle(const std::string& name, std::vector<CompoundNode> curves) {
  return Storage(name, {Stream("EventLog", "2\nF0;13;t21.5\nF0;28;f30\n"), Storage("_Window 1", std::move(curves))});
}

// Environment and, unless fileTag is empty, FileTag are added at the root beside the cycles.
std::string RunFile(const std::string& environment, std::vector<CompoundNode> cycles, const std::string& fileTag = "") {
  cycles.push_back(Stream("Environment", environment));
  if (!fileTag.empty()) cycles.push_back(Stream("FileTag", fileTag));
  return synth::CompoundFile(Storage("", std::move(cycles))).bytes;
}

// Which curves of a cycle count, their flow cells and injections follow
// the instrument kind.
TEST(CompoundResultFile, TheInstrumentKindChoosesTheCurves) {
  // Cycle 1's only curve has two segments and cycle 2's fifth has three; neither is read, yet the
  // notice appears once. So every curve read comes from cycle 2 and has one point.
  const std::vector<CompoundNode> cycles = {
      Cycle("_Cycle 1", {Curve("_Curve 1", "Spot=1\n", 1, 2)}),
      Cycle("_Cycle 2", {Curve("_Curve 1", "Spot=r\n", 2, 1, {10}), Curve("_Curve 2", "Spot=2\n", 3, 1, {20}),
                         Curve("_Curve 3", "", 4, 1, {30}), Curve("_Curve 4", "Spot=q\n", 1, 1, {40}),
                         Curve("_Curve 5", "Spot=1\n", 1, 3)})};
  struct Case {
    std::string environment;
    Instrument current;
    Instrument kind;
    std::vector<int> flowCells;  // of the curves read, in order
    int injection;
    FlowCellNaming naming;
  };
  // Other reads all four single-segment curves of cycle 2 and gives injection 2; T100 and T200
  // drop the curve without keywords, S51 keeps only Spot=r and Spot=2, coming out as flow cells 3
  // then 2, and all three give injection 1. X100 turns a T200 start into Other.
  const Case cases[] = {
      {"ProcessingUnit=Biacore S51\n", Instrument::Other, Instrument::S51, {3, 2}, 1, FlowCellNaming::ThreeSpots},
      {"ProcessingUnit=BiacoreT100\n", Instrument::Other, Instrument::T100, {2, 3, 1}, 1, FlowCellNaming::FourFlowCells},
      {"ProcessingUnit=BiacoreT200\n", Instrument::Other, Instrument::T200, {2, 3, 1}, 1, FlowCellNaming::FourFlowCells},
      {"ProcessingUnit=X100\n", Instrument::T200, Instrument::Other, {2, 3, 4, 1}, 2, FlowCellNaming::Default},
      // An S51 with the 105 flow-cell block keeps the kind it had.
      {"ProcessingUnit=S51\nIFCType=TYPE105\n", Instrument::T100, Instrument::T100, {2, 3, 1}, 1,
       FlowCellNaming::FourFlowCells},
      {"ProcessingUnit=S51\nIFCType=TYPE105\n", Instrument::Other, Instrument::Other, {2, 3, 4, 1}, 2,
       FlowCellNaming::Default},
  };
  for (const Case& c : cases) {
    const Read r = ReadBytes(RunFile(c.environment, cycles), c.current);
    ASSERT_TRUE(r.ok) << c.environment;
    EXPECT_EQ(r.run.instrumentKind, c.kind) << c.environment;
    EXPECT_EQ(r.notices, std::vector<std::string>{"OLE Error: Multiple segments not read"}) << "once per file";
    EXPECT_EQ(r.run.temperature, 21.5);
    EXPECT_EQ(r.run.flowRate, 30.0);
    EXPECT_EQ(r.run.naming, c.naming) << c.environment;
    ASSERT_EQ(r.run.curves.CurveCount, static_cast<int>(c.flowCells.size())) << c.environment;
    for (int k = 0; k < r.run.curves.CurveCount; ++k) {
      EXPECT_EQ(r.run.info[k].FlowCell, c.flowCells[k]) << c.environment << " curve " << k;
      EXPECT_EQ(r.run.info[k].Injection, c.injection) << c.environment << " curve " << k;
      EXPECT_EQ(r.run.curves.PointCount[k], 1);
    }
  }
}

TEST(CompoundResultFile, CyclesAndCurvesInTheOrderOfTheirNumbers) {
  // Cycle 9 comes before cycle 10 and curve 2 before curve 10, so the numbers are compared as
  // numbers, not as text where "10" sorts first; the two cycles become injections 1 and 2.
  const std::string bytes = RunFile(
      "ProcessingUnit=T200\n",
      {Cycle("_Cycle 10", {Curve("_Curve 1", "Fc=1\n", 1, 1, {100})}),
       Cycle("_Cycle 9", {Curve("_Curve 10", "Fc=2\n", 2, 1, {92}), Curve("_Curve 2", "Fc=1\n", 1, 1, {91, 1e11f})})});
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.run.curves.CurveCount, 3);
  const double first[] = {91, 92, 100};
  const int injection[] = {1, 1, 2};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(r.run.curves.ResponseOf(c)[0], first[c]) << c;
    EXPECT_EQ(r.run.info[c].Injection, injection[c]) << c;
    EXPECT_EQ(r.run.curves.SourceCurve[c], c);
  }
  // The 1e11 response is still a point, read as 0 at time 0.5.
  EXPECT_EQ(r.run.curves.PointCount[0], 2);
  EXPECT_EQ(r.run.curves.ResponseOf(0)[1], 0.0) << "a response above 1e10 is no measurement";
  EXPECT_EQ(r.run.curves.TimeOf(0)[1], 0.5);
}

// The sample of each cycle as its first accepted curve names it, with the
// file's unit given to bare numbers.
TEST(CompoundResultFile, SamplesOfTheCycles) {
  // Both curves of a cycle carry the same keywords, so each cycle yields one sample whichever
  // curve is accepted first.
  auto cycle = [](int n, const std::string& keywords) {
    return Cycle("_Cycle " + std::to_string(n), {Curve("_Curve 1", keywords, 1, 1), Curve("_Curve 2", keywords, 2, 1)});
  };
  const std::string bytes = RunFile("ProcessingUnit=T200\n",
                                    {cycle(1, "Sample_1_Sample=Drug\nSample_1_Conc#=5\nSample_1_MW#=350\n"),
                                     cycle(2, "Sample_1_Sample=Drug\nSample_1_Conc#=5e-3\n"),
                                     cycle(3, "Sample_1_Sample=Drug\nSample_1_Conc#=\nAssayStep=Sample (2.5nM) 2\n"),
                                     cycle(4, "Sample_1_Sample=Drug\nAssayStep=Startup\n"),
                                     cycle(5, "Sample_1_Sample=Buffer blank\nSample_1_Conc#=7\n"),
                                     cycle(6, "Sample_1_Sample=1% DMSO\nSample_1_Conc#=0\n"),
                                     cycle(7, "Sample_1_Sample=Other\nSample_1_Conc#=0.5mM\nSample_1_MW#=1200\n")},
                                    "ConcUnit=\xb5M");
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok);
  struct Row {
    std::string name, mw, conc;
  };
  // With the FileTag's micromolar unit, 5 becomes "5u" and 5e-3 "5.00n"; an empty Conc# falls back
  // to AssayStep's parenthesised value, no Conc# to AssayStep itself. "Buffer blank" becomes
  // "blank" and "1% DMSO" "d", both with concentration "0" even where Conc# says 7; "0.5mM" keeps
  // its own unit.
  const Row rows[] = {{"Drug", "350", "5u"}, {"Drug", "", "5.00n"}, {"Drug", "", "2.5nM"},     {"Drug", "", "Startup"},
                      {"blank", "", "0"},    {"d", "", "0"},        {"Other", "1200", "0.5mM"}};
  ASSERT_EQ(r.run.samples.size(), 7u) << "one per cycle";
  for (int k = 0; k < 7; ++k) {
    const EnteredSample& s = r.run.samples[k];
    EXPECT_EQ(s.injection, k + 1);
    EXPECT_EQ(s.name, rows[k].name) << k;
    EXPECT_EQ(s.molecularWeight, rows[k].mw) << k;
    EXPECT_EQ(s.concentration, rows[k].conc) << k;
  }

  // The three-spot instrument names its samples with other keys.
  const Read spots = ReadBytes(
      RunFile("ProcessingUnit=S51\n",
              {Cycle("_Cycle 1", {Curve("_Curve 1", "Spot=1\nName=Drug\nConc=3\nMw=410\n", 1, 1)})}, "ConcUnit=nM"));
  // The S51 keys are Name, Conc and Mw; 3 with the file's nM becomes "3n".
  ASSERT_EQ(spots.run.samples.size(), 1u);
  EXPECT_EQ(spots.run.samples[0].name, "Drug");
  EXPECT_EQ(spots.run.samples[0].molecularWeight, "410");
  EXPECT_EQ(spots.run.samples[0].concentration, "3n");

  // A file whose unit is a mass per volume gives it whole, never as micromolar.
  const Read mass = ReadBytes(RunFile("ProcessingUnit=T200\n",
                                      {cycle(1, "Sample_1_Sample=Ab\nSample_1_Conc#=130\n"),
                                       cycle(2, "Sample_1_Sample=Ab\nSample_1_Conc#=0\n")},
                                      "ConcUnit=\xb5g/ml"));
  ASSERT_EQ(mass.run.samples.size(), 2u);
  // ConcentrationUnit gives 0 for this unit, yet the number still carries it, written "ug/ml".
  EXPECT_EQ(mass.run.samples[0].concentration, "130ug/ml");
  EXPECT_EQ(mass.run.samples[1].concentration, "0") << "a blank stays one";
}

// Without cycles every "_Curve" is a curve; the cycles its history names
// become injections 1, 2, ..., a flow cell met twice starting the next.
TEST(CompoundResultFile, LooseCurvesAndTheirInjections) {
  struct Case {
    std::vector<std::string> histories;
    std::vector<int> flowCells;
    std::vector<int> injections;
  };
  // Cycles 3, 3, 5 become injections 1, 1, 2, read after "Cycle ", "Cycle=" or "Cycle:". Flow cell
  // 1 met twice in cycle 3 splits into 1 and 2. A curve without history takes its position, so 7,
  // 2, 3 rank as 3, 1, 2, and four such curves become 1 to 4.
  const Case cases[] = {
      {{"Cycle 3", "Cycle=3", "Cycle:5"}, {1, 2, 1}, {1, 1, 2}},
      {{"Cycle 3", "Cycle 3"}, {1, 1}, {1, 2}},
      {{"Cycle 7", "Cycle 2", ""}, {1, 1, 1}, {3, 1, 2}},  // the third is injection 3 before renumbering
      {{"", "", "", ""}, {1, 2, 1, 2}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    std::vector<CompoundNode> curves;
    for (std::size_t k = 0; k < c.histories.size(); ++k) {
      std::vector<CompoundNode> streams = {
          Stream("Labels", "Fc=" + std::to_string(c.flowCells[k]) + "\n"),
          Stream("XYData", synth::XyRecord({0, 2, 4}, {static_cast<float>(k), 1, 2e10f}))};
      if (!c.histories[k].empty()) streams.push_back(Stream("\x03History", "Run\n" + c.histories[k] + "\n"));
      curves.push_back(Storage("_Curve " + std::to_string(k + 1), std::move(streams)));
    }
    const Read r = ReadBytes(synth::CompoundFile(Storage("", std::move(curves))).bytes, Instrument::Genoptics);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.run.instrumentKind) << "only the environment of a cycle run names one";
    ASSERT_EQ(r.run.curves.CurveCount, static_cast<int>(c.injections.size()));
    for (int k = 0; k < r.run.curves.CurveCount; ++k) {
      EXPECT_EQ(r.run.info[k].Injection, c.injections[k]) << c.histories[0] << " curve " << k;
      EXPECT_EQ(r.run.curves.ResponseOf(k)[0], k);
      EXPECT_EQ(r.run.curves.TimeOf(k)[2], 4.0);
      EXPECT_EQ(r.run.curves.ResponseOf(k)[2], 0.0);
    }
  }
}

TEST(CompoundResultFile, LooseSegmentsAndCurvesWithoutRecords) {
  // Curve 1's fourth time is 10 + 3 * 2 = 16; curve 2 has no record yet still counts, with no
  // points, and Capacity is 4, curve 1's point count.
  const std::string bytes =
      synth::CompoundFile(
          Storage("", {Storage("_Curve 1", {Stream("Labels", "Fc=2\n"),
                                            Stream("Segment 1", synth::SegmentRecord(10, 2, {1, 2, 3, 4}))}),
                       Storage("_Curve 2", {Stream("Labels", "Fc=1\n")})}))
          .bytes;
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.run.curves.CurveCount, 2);
  EXPECT_EQ(r.run.curves.Capacity, 4);
  EXPECT_EQ(r.run.curves.PointCount[0], 4);
  EXPECT_EQ(r.run.curves.TimeOf(0)[3], 16.0);
  EXPECT_EQ(r.run.curves.PointCount[1], 0);
  // The highest flow cell comes from the labels, Fc=2 here.
  EXPECT_EQ(r.run.highestFlowCell, 2);
}

TEST(CompoundResultFile, FilesWithoutCurves) {
  // No "_Curve" at all: refused.
  Read r = ReadBytes(synth::CompoundFile(Storage("", {Stream("Environment", "x=1\n")})).bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.text, "Could not find data in file");
  EXPECT_EQ(r.message.caption, "File Load Error");
  // Only the signature and zeros, with no directory to search, so it is refused as well.
  std::string header(600, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  EXPECT_FALSE(ReadBytes(header).ok) << "only a signature";

  // Curves, but none usable: the read succeeds and keeps the loaded curves.
  r = ReadBytes(RunFile("ProcessingUnit=S51\n", {Cycle("_Cycle 1", {Curve("_Curve 1", "Spot=9\n", 1, 1)})}));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.run.keepsLoadedCurves);
  EXPECT_FALSE(r.run.curves.Exists());
  EXPECT_EQ(r.notices, std::vector<std::string>{"OLE Error: No data found in blr file"});
  r = ReadBytes(RunFile("ProcessingUnit=T200\n", {Cycle("_Cycle 1", {Curve("_Curve 1", "Fc=1\n", 1, 1, {})})}));
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.run.keepsLoadedCurves) << "segments without points";
  EXPECT_TRUE(r.run.samples.empty());
  // A run of cycles and a file of loose curves report their lack of data with different notices.
  r = ReadBytes(synth::CompoundFile(Storage("", {Storage("_Curve 1", {Stream("Labels", "Fc=1\n")})})).bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.run.keepsLoadedCurves);
  EXPECT_EQ(r.notices, std::vector<std::string>{"OLE Error: No data found in file"});
}

// A record that claims more points than it holds gives those it holds;
// XYData's responses follow the times of every point it claims.
TEST(CompoundResultFile, RecordsAreReadOnlyAsFarAsTheirBytes) {
  // Five 4-byte responses; cutting 6 bytes leaves 3.5, and only the 3 whole ones become points.
  std::string segment = synth::SegmentRecord(0, 1, {1, 2, 3, 4, 5});
  segment.resize(segment.size() - 6);  // 3.5 responses left
  std::string fewer = synth::XyRecord({0, 1, 2, 3}, {5, 6, 7, 8});
  // Reading three times, 0, 1 and 2, leaves the following floats as responses: the fourth time 3,
  // then 5 and 6, as the checks below expect.
  fewer[8] = 3;  // the responses begin at the fourth time
  std::string more = fewer;
  // Nine times and nine responses need 18 values where the record holds 8, so curve 3 gets no
  // points at all, unlike the cut segment.
  more[8] = 9;  // 9 times need more bytes than there are
  const std::string bytes = synth::CompoundFile(Storage("", {Storage("_Curve 1", {Stream("Segment", segment)}),
                                                             Storage("_Curve 2", {Stream("XYData", fewer)}),
                                                             Storage("_Curve 3", {Stream("XYData", more)})}))
                                .bytes;
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.run.curves.PointCount[0], 3);
  ASSERT_EQ(r.run.curves.PointCount[1], 3);
  EXPECT_EQ(r.run.curves.TimeOf(1)[2], 2.0);
  EXPECT_EQ(r.run.curves.ResponseOf(1)[0], 3.0);
  EXPECT_EQ(r.run.curves.ResponseOf(1)[2], 6.0);
  EXPECT_EQ(r.run.curves.PointCount[2], 0);
}

// The child link of a directory entry, pointed elsewhere.
void SetChild(synth::CompoundImage& image, const std::string& path, const std::string& to) {
  // Writes the index of entry to as the child link, offset 76, of the entry at path.
  image.Put32(image.EntryOffset(image.Entry(path)) + 76, static_cast<std::uint32_t>(image.Entry(to)));
}

// Curves that all name one stream as theirs: it is read once and gives one
// curve its points (each curve's copy of it once made a 400 KB file ask
// for 12.5 GB). Curves nested in curves, or cycles in cycles, take only
// what lies below them up to the next one.
TEST(CompoundResultFile, AStreamNamedByManyCurvesIsOneCurvesPoints) {
  // Curves 2 to 40 are pointed at curve 1's Segment; a copy per curve would give 40 * 2000 = 80000
  // points, but the total must stay 2000.
  constexpr int kCurves = 40;
  std::vector<float> responses(2000, 1.5f);
  std::vector<CompoundNode> loose;
  for (int k = 1; k <= kCurves; ++k)
    loose.push_back(Storage("_Curve " + std::to_string(k), {Stream("Segment", synth::SegmentRecord(0, 1, responses))}));
  synth::CompoundImage image = synth::CompoundFile(Storage("", std::move(loose)));
  for (int k = 2; k <= kCurves; ++k) SetChild(image, "_Curve " + std::to_string(k), "_Curve 1/Segment");
  Read r = ReadBytes(image.bytes);
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, kCurves);
  int points = 0;
  for (int c = 0; c < kCurves; ++c) points += r.run.curves.PointCount[c];
  EXPECT_EQ(points, 2000);

  // A curve inside a curve, and a cycle inside a cycle.
  const std::string nested =
      synth::CompoundFile(
          Storage("", {Storage("_Cycle 1", {Stream("EventLog", "2\n"),
                                            Storage("_Curve 1", {Stream("Labels", "Fc=1\n"),
                                                                 Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2})),
                                                                 Storage("_Curve 2", {Stream("Labels", "Fc=2\n")})}),
                                            Storage("_Cycle 2", {Storage("_Curve 1", {Stream("Labels", "Fc=3\n"),
                                                                                      Stream("Segment 1",
                                                                                             synth::SegmentRecord(
                                                                                                 0, 1, {3}))})})})}))
          .bytes;
  // Cycle 1's curve gets its own two points; its nested curve 2 has no segment and is no curve;
  // the nested cycle's curve, flow cell 3, gets its one point.
  r = ReadBytes(nested);
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, 2) << "curve 2 of cycle 1 has no segment of its own";
  EXPECT_EQ(r.run.info[0].FlowCell, 1);
  EXPECT_EQ(r.run.curves.PointCount[0], 2);
  EXPECT_EQ(r.run.info[1].FlowCell, 3);
  EXPECT_EQ(r.run.curves.PointCount[1], 1);
}

// A "TimeCorrection" stream as the instrument writes it: version and count,
// then per entry four bytes, four of padding and the seconds.
std::string TimeCorrectionStream(std::int32_t count, const std::vector<double>& seconds) {
  // Written in the host's byte order: version 1, the count, then 16 bytes per entry, so one entry
  // makes 24 bytes.
  std::string bytes;
  auto put = [&](const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); };
  const std::int32_t version = 1, zero = 0;
  put(&version, 4);
  put(&count, 4);
  for (const double v : seconds) {
    put(&zero, 4);
    put(&zero, 4);
    put(&v, 8);
  }
  return bytes;
}

TEST(CompoundResultFile, TimeCorrectionStreams) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Cutting to 23 bytes loses the last byte of the seconds; a count of 2 with one entry, a count
  // of 0 or -1, a byte after the entries, NaN, or more than kMaxTimeCorrection all give no value;
  // with two entries the first, -0.5, is taken.
  struct Case {
    std::string bytes;
    std::optional<double> seconds;
    const char* why;
  } cases[] = {
      {TimeCorrectionStream(1, {0.096}), 0.096, "the instrument's shape"},
      {TimeCorrectionStream(2, {-0.5, 7}), -0.5, "the first entry"},
      {TimeCorrectionStream(1, {0.096}).substr(0, 23), std::nullopt, "cut short"},
      {TimeCorrectionStream(2, {0.096}), std::nullopt, "claims more entries than it holds"},
      {TimeCorrectionStream(0, {0.096}), std::nullopt, "no entry"},
      {TimeCorrectionStream(-1, {0.096}), std::nullopt, "a negative count"},
      {TimeCorrectionStream(1, {0.096}) + "x", std::nullopt, "bytes after the entries"},
      {TimeCorrectionStream(1, {nan}), std::nullopt, "not a number"},
      {TimeCorrectionStream(1, {kMaxTimeCorrection + 1}), std::nullopt, "no delay of a flow path"},
      {"", std::nullopt, "empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeCorrectionValue(c.bytes), c.seconds) << c.why;
}

// Each flow cell's delay as its curves state it, in the real runs; the
// first flow cell of the flow path states none.
TEST(CompoundResultFile, TimeCorrectionsOfRealRuns) {
  // Maps of flow cell to seconds; the second real run states no delay, so its map is empty.
  const std::pair<const char*, std::map<int, double>> runs[] = {
      {"t200_b2_binding.blr", {{4, 0.096}}},
      {"t200_her3_immobilization.blr", {{2, 0.96}, {3, 5.5200000000000005}, {4, 6.48}}},
      {"t200_her2_her3_immobilization.blr", {}},
  };
  for (const auto& [name, delays] : runs) {
    const Read r = ReadBytes(ReadAll(test::DataFile(name)));
    ASSERT_TRUE(r.ok) << name;
    EXPECT_EQ(r.run.timeCorrections, delays) << name;
  }
  // A curve of a flow cell already seen does not replace its delay.
  const std::string bytes = RunFile(
      "ProcessingUnit=T200\n",
      {Cycle("_Cycle 1", {Storage("_Curve 1", {Stream("\x03Keywords", "A=1\n"), Stream("Labels", "Sensorgram Fc=2\n"),
                                               Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2})),
                                               Stream("TimeCorrection", TimeCorrectionStream(1, {0.5}))})}),
       Cycle("_Cycle 2", {Storage("_Curve 1", {Stream("\x03Keywords", "A=1\n"), Stream("Labels", "Sensorgram Fc=2\n"),
                                               Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2})),
                                               Stream("TimeCorrection", TimeCorrectionStream(1, {0.7}))})})});
  const Read r = ReadBytes(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.run.timeCorrections, (std::map<int, double>{{2, 0.5}}));
}

TEST(CompoundResultFile, TextsOfTheRun) {
  // Event 13 appears twice, 24.5 before 99, and the first wins; event 28 gives 10, and event 99,
  // absent, gives 0.
  const std::string log = "2\nF0;85;t25\nF0;14;x\nF100;13;t24.5\nF0;28;f10\nF0;13;t99\nF200;33;pR2F1;f5\n";
  EXPECT_EQ(EventValue(log, 13), 24.5) << "the first line of the number";
  EXPECT_EQ(EventValue(log, 28), 10.0);
  EXPECT_EQ(EventValue(log, 99), 0.0);
  EXPECT_EQ(EventValue("F0;13;t9\n", 13), 0.0) << "the log's values begin at offset 2";
  EXPECT_EQ(EventValue("2\nF0;13", 13), 0.0);

  // The flow cell is the number after "Fc="; "Fc=4-3" gives its first, 4, and each of the last
  // three texts gives 1.
  const std::pair<const char*, int> labels[] = {
      {"Sensorgram Fc=3\nTime\ns\n", 3}, {"Subtracted Fc=4-3\n", 4}, {"No flow cell\n", 1}, {"x Fc=2", 1}, {"", 1}};
  for (const auto& [text, fc] : labels) EXPECT_EQ(LabelsFlowCell(text), fc) << text;

  // Only molar units give a letter: nM gives 'n', the micro sign as one byte or two gives 'u',
  // while plain M, empty text and a mass per volume give 0.
  const std::pair<const char*, char> units[] = {
      {"ConcUnit=nM", 'n'}, {"A=1\nConcUnit=\xb5M\n", 'u'}, {"ConcUnit=\xc2\xb5M", 'u'}, {"ConcUnit=M", 0}, {"", 0},
      {"ConcUnit=\xb5g/ml", 0}};
  for (const auto& [text, unit] : units) EXPECT_EQ(ConcentrationUnit(text), unit) << text;

  struct Conc {
    const char* text;
    char unit;
    const char* result;
  };
  // 5e-3 in 'u' is 5 in 'n', written "5.00n", and 1E-6 in 'M' becomes "1.00u"; 5 and 0.33 keep
  // their digits with the letter added, 0 stays bare, and text that is no number is left as it is.
  for (const Conc& c : {Conc{"5", 'n', "5n"}, Conc{"5e-3", 'u', "5.00n"}, Conc{"0", 'n', "0"},
                        Conc{"0.33", 'n', "0.33n"}, Conc{"1E-6", 'M', "1.00u"}, Conc{"abc", 'n', "abc"}})
    EXPECT_EQ(GiveConcentrationUnit(c.text, c.unit), c.result) << c.text;

  // Keys match whole at the start of a line: "AB" gives 2, "A" is not matched by "AB" and loses
  // the "\r", and "XA" does not answer for "A".
  EXPECT_EQ(KeywordValue("A=1\r\nAB=2\nB=\n", "AB"), "2");
  EXPECT_EQ(KeywordValue("A=1\r\nAB=2\n", "A"), "1");
  EXPECT_EQ(KeywordValue("XA=1\n", "A"), "");
}

}  // namespace
}  // namespace kelvaris
