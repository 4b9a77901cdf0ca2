// Method files with their curves: saving and loading a run embedded in
// binary and as text. Binary should load in well under a second and at
// least five times faster than text.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/application.h"
#include "bench.h"
#include "platform/headless_window_system.h"

namespace kelvaris::bench {

namespace {

// Runs f up to runs times and returns the shortest wall time in seconds, or -1 as soon as any run
// returns false, so callers test for a negative result; for example, runs of 0.31, 0.29 and 0.30 s
// give 0.29.
template <class F>
double BestSeconds(F&& f, int runs = 3) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!f()) return -1;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// save and load hold BestSeconds results in seconds, and mb holds the saved file's size in
// millions of bytes.
struct Timing {
  double save = 0, load = 0, mb = 0;
};

// Save Method's work (the text, then the file) and the Load command's.
bool Measure(TMainForm& from, TMainForm& into, const std::string& path, bool asText, Timing& t) {
  // The timed save covers building the method text with MethodText and writing it; trunc makes
  // each run rewrite the whole file, and the stream's state after the write is the success flag.
  t.save = BestSeconds([&] {
    const std::string text = from.MethodText(true, asText);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file);
  });
  if (t.save < 0) return false;
  // The size is read after the last save run, and every run writes the same text.
  t.mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  // A load counts only when the target reports DataLoaded and has as many raw curves as the
  // source, so a load that drops curves fails the measurement.
  const int curves = from.Experiment.Stage(stRaw).CurveCount;
  t.load = BestSeconds([&] {
    return into.Load({.paths = {path}}).loaded && into.Experiment.DataLoaded &&
           into.Experiment.Stage(stRaw).CurveCount == curves;
  });
  return t.load >= 0;
}

}  // namespace

int MethodBench(const synth::RunShape& shape) {
  const auto folder = std::filesystem::temp_directory_path();
  const std::string dataPath = (folder / "kelvaris-bench-method-data.txt").string();
  std::ofstream(dataPath, std::ios::binary) << synth::HeaderlessText(shape);

  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  // A second application receives the loads, so the method is never read back into the form that
  // produced it.
  HeadlessWindowSystem ws2;
  TApplication app2(ws2, {}, "");
  int code = 0;
  Timing binary, text;
  // The short-circuit order is data load, then binary, then text, so any failure skips the
  // remaining steps.
  if (!app.MainForm->Load({.paths = {dataPath}}).loaded ||
      !Measure(*app.MainForm, *app2.MainForm, (folder / "kelvaris-bench-method-bin.kvx").string(), false, binary) ||
      !Measure(*app.MainForm, *app2.MainForm, (folder / "kelvaris-bench-method-text.kvx").string(), true, text)) {
    std::cerr << "method save or load failed\n";
    code = 1;
  } else {
    std::printf("method %d curves x %d points, binary %.1f MB: save %.3f s, load %.3f s\n", shape.curves,
                shape.points, binary.mb, binary.save, binary.load);
    std::printf("method %d curves x %d points, text %.1f MB: save %.3f s, load %.3f s\n", shape.curves, shape.points,
                text.mb, text.save, text.load);
    std::printf("method load text/binary: %.1fx (goal >= 5x; binary save and load each well under 1 s)\n",
                text.load / binary.load);
  }
  // All three files are removed whether the run failed or not.
  for (const char* name : {"kelvaris-bench-method-data.txt", "kelvaris-bench-method-bin.kvx",
                           "kelvaris-bench-method-text.kvx"})
    std::filesystem::remove(folder / name);
  return code;
}

}  // namespace kelvaris::bench
