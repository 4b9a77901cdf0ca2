#include <gtest/gtest.h>

#include <random>
#include <set>

#include "analysed_form.h"
#include "app/application.h"
#include "fuzz_support.h"
#include "graph/graph_props.h"
#include "methodfile/method_data.h"
#include "methodfile/method_text.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

bool BinaryReader(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                  const ReadProgress& progress) {
  return ReadBinaryData(bytes, run, message, progress);
}

TEST(FuzzReaders, MethodBinaryData) {
  TCurveSet set;
  set.Allocate(2, 3);
  std::vector<TCurveInfo> info(2);
  info[1].FlowCell = 2;
  for (int k = 0; k < 3; ++k) set.Append(0, k, k * 2.5, k, k);
  set.Append(1, 0, 1, 0, 0);
  std::string file = std::string(kMethodHeader) + "\nstamp\n\nInput bin 1:\n";
  AppendBinaryData(file, set, info);
  test::FuzzReader(&BinaryReader, file);
}

// The whole method reader through the Load command: truncated and mutated
// copies of a method of an analysed run, with its curves as text and in
// binary, never crash, and the curves are either all there or none.
TEST(FuzzReaders, MethodFileText) {
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& f = *app.MainForm;
  ASSERT_TRUE(test::LoadAnalysed(f, dir.Write("run.txt", test::IsothermRunText()), {.samples = test::IsothermSamples()}));
  f.Experiment.Stage(stRaw).CurveFlags[1] |= 0x1000;
  f.RunChain(stRaw);
  // Sections that read their own lines, before the curves in either form.
  const std::string sections =
      "Standards: 2\t1\n1.0*\t2.0\n3.0\nRejected:\n1\nKinetics: 1 2 63 20.000 10.000\nKinKa: 1 1e5 0 0 1 0 0 0 x\n"
      "KinParam: 0 0 2 1\nPointLabels: 2\n1:1 7:2\nFit1: Rmax 1 (F)\n\nA\nPoints 1\nKD1 1 Rmax1 2 (LF)\n";
  std::vector<std::string> methods;
  for (bool asText : {true, false}) {
    std::string m = f.MethodText(true, asText);
    m.insert(m.find(asText ? "Input data:" : "Input bin 1:"), sections);
    methods.push_back(m);
  }
  std::mt19937 random(7);
  const std::string specials = "\t\n:-(),*x0123456789 ";
  for (int k = 0; k < 600; ++k) {
    const std::string& method = methods[k % 2];
    const int n = k / 2;
    std::string copy = method.substr(0, n < 100 ? method.size() * n / 100 : method.size());
    if (n >= 100 && !copy.empty())
      for (int m = 0; m < 4; ++m) copy[random() % copy.size()] = specials[random() % specials.size()];
    const std::string path = dir.Write("m.kvx", copy);
    ws.ClearMessages();
    f.Experiment.Busy = true;
    f.Load({.paths = {path}, .showMessages = false});
    if (f.Experiment.DataLoaded) f.RunChain(stRaw);
    f.Experiment.Busy = false;
    const TCurveSet& raw = f.Experiment.Stage(stRaw);
    ASSERT_EQ(static_cast<int>(f.Experiment.CurveInfo.size()), raw.CurveCount) << "copy " << k;
    for (int c = 0; c < raw.CurveCount; ++c) ASSERT_LE(raw.PointCount[c], raw.Capacity) << "copy " << k;
  }
}

// Methods whose counts are pieces repeated, cut and garbled: the sample
// tables their Rows and Cols lines make stay within 64K cells and two
// bytes of text a cell, and a graph repeated in the result records is kept
// once, however often its block comes.
TEST(FuzzReaders, MethodCounts) {
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& f = *app.MainForm;
  const std::string method = std::string(kMethodHeader) +
                             "\nstamp\n\nCols: 12\nRows: 8\nCols: 255\nRows: 4095\n"
                             "ResultProps: 4\ngt: 1\ncf: 2\nsc: 1\nen:\n\ngt: 1\ncf: 2\nsc: 0\nen:\n\n"
                             "cf: 3\nen:\n\ngt: 1\ncf: 2\nen:\n\nData file: " +
                             dir.Path() + "/missing.txt\nData file: " + dir.Path() + "/missing.txt\n";
  std::mt19937 rng(3);
  std::size_t largest = 0;
  for (int k = 0; k < 400; ++k) {
    std::string copy = test::Mutate(method, rng);
    // Most copies repeat a piece many times over, as a hostile file would.
    if (k % 2 == 0 && !copy.empty()) {
      const std::size_t at = rng() % copy.size();
      const std::string piece = copy.substr(at, 1 + rng() % 60);
      for (int n = 0; n < 200; ++n) copy.insert(at, piece);
    }
    largest = std::max(largest, copy.size());
    ws.ClearMessages();
    f.Experiment.Busy = true;
    f.Load({.paths = {dir.Write("m.kvx", copy)}, .showMessages = false});
    f.Experiment.Busy = false;
    const long long cells = static_cast<long long>(f.SampleGrid.RowCount()) * f.SampleGrid.ColCount();
    ASSERT_LE(cells, (1 << 16) + static_cast<long long>(largest) / 2) << "copy " << k;
    std::set<std::pair<int, int>> graphs;
    for (const auto& props : f.ResultGraphProps)
      ASSERT_TRUE(graphs.insert({props->Type, props->CompFcNum}).second) << "copy " << k;
  }
}

}  // namespace
}  // namespace kelvaris
