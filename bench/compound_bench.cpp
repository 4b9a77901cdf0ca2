// Loading speed of a real compound document (a 1.5 MB kinetics run of 16
// curves of about 10 500 points) through the Load operation; the goal is well
// under 100 ms.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/application.h"
#include "bench.h"
#include "platform/headless_window_system.h"

namespace kelvaris::bench {

int CompoundBench() {
  const std::string path = std::string(KELVARIS_TEST_DATA) + "/t200_b2_binding.blr";
  if (!std::filesystem::exists(path)) {
    std::cerr << "missing " << path << "\n";
    return 1;
  }
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = app.MainForm->Load({.paths = {path}}).loaded;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      std::cerr << "compound load failed\n";
      return 1;
    }
    best = std::min(best, s);
  }
  std::printf("load compound document (%d curves): %.1f MB in %.1f ms\n",
              app.MainForm->Experiment.Stage(stRaw).CurveCount, mb, best * 1e3);
  return 0;
}

}  // namespace kelvaris::bench
