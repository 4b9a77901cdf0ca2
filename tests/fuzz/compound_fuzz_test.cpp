/*
 * Builds small compound-document runs with the synthetic writer and reads one stored instrument
 * file, then hands each to FuzzReader with the compound-document reader. FuzzReader feeds every
 * prefix of the bytes (or evenly spaced ones past 2000 bytes) and mutated copies, and checks each
 * accepted run for consistent curves within the room its bytes allow.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fuzz_support.h"
#include "import/compound_file.h"
#include "synthetic_compound_file.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using synth::Storage;
using synth::Stream;

// A small run whose header, FAT, directory and mini FAT make up most of
// its bytes, so that mutations mostly hit the container's structure.
std::string SmallRun() {
  // Each curve storage names a sample whose concentration is n, labels flow cell fc and carries a
  // four-point segment.
  auto curve = [](int n, int fc) {
    return Storage("_Curve " + std::to_string(n),
                   {Stream("\x03Keywords", "Sample_1_Sample=Drug\nSample_1_Conc#=" + std::to_string(n) + "\n"),
                    Stream("Labels", "Fc=" + std::to_string(fc) + "\n"),
                    Stream("Segment 1", synth::SegmentRecord(0, 1, {1, 2, 3, 4}))});
  };
  // The second cycle mixes a segment curve with an XYData curve, so both curve layouts are read
  // from one container.
  return synth::CompoundFile(
             Storage("",
                     {Stream("Environment", "ProcessingUnit=T200\n"), Stream("FileTag", "ConcUnit=nM"),
                      Storage("_Cycle 1", {Stream("EventLog", "2\nF0;13;t25\nF0;28;f5\n"), curve(1, 1), curve(2, 2)}),
                      Storage("_Cycle 2", {curve(1, 1),
                                           Storage("_Curve 2", {Stream("XYData", synth::XyRecord({0, 1}, {2, 3}))})})}))
      .bytes;
}

TEST(FuzzReaders, CompoundDocument) { test::FuzzReader(ReaderFor(DataFormat::CompoundDocument), SmallRun()); }

// Loose curves, and a stream in regular sectors.
TEST(FuzzReaders, CompoundDocumentLooseCurves) {
  // 1100 points make the segment stream large enough to leave the mini stream and sit in regular
  // sectors.
  std::vector<float> many(1100, 1.0f);
  const std::string run =
      synth::CompoundFile(
          Storage("", {Storage("_Curve 1", {Stream("Labels", "Fc=2\n"), Stream("\x03History", "Cycle 3\n"),
                                            Stream("Segment", synth::SegmentRecord(0, 1, many))}),
                       Storage("_Curve 2", {Stream("XYData", synth::XyRecord({0, 1, 2}, {4, 5, 6}))})}))
          .bytes;
  test::FuzzOptions options;
  // 800 mutated copies instead of the default 1500; the prefixes are fed as well.
  options.mutations = 800;
  test::FuzzReader(ReaderFor(DataFormat::CompoundDocument), run, options);
}

TEST(FuzzReaders, RealCompoundDocument) {
  // Read in binary so no byte of the container is translated.
  std::ifstream in(test::DataFile("t200_her3_immobilization.blr"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  test::FuzzOptions options;
  options.mutations = 300;
  test::FuzzReader(ReaderFor(DataFormat::CompoundDocument), bytes.str(), options);
}

}  // namespace
}  // namespace kelvaris
