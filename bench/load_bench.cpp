// Loading speed: a generated headerless file (96 curves x 100 000 points is
// about 150 MB) read through the Load operation, beside pandas.read_csv and
// data.table::fread (one thread) on the same file when they are installed.
// Goal: at least fread's speed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/application.h"
#include "bench.h"
#include "platform/headless_window_system.h"

namespace kelvaris::bench {

namespace {

// The best of three times (s) another reader's script prints for the file,
// or a negative number when the tool is missing or fails.
double ScriptSeconds(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[128] = {0};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  const int status = pclose(pipe);
  if (!got || status != 0) return -1;
  return std::atof(line) > 0 ? std::atof(line) : -1;
}

void PrintOther(const char* name, const char* package, bool installed, double mb, const std::string& command) {
  if (!installed) {
    std::printf("; %s skipped (%s not installed)", name, package);
    return;
  }
  const double s = ScriptSeconds(command);
  if (s > 0)
    std::printf("; %s %.1f MB/s", name, mb / s);
  else
    std::printf("; %s failed", name);
}

}  // namespace

int LoadBench(const synth::RunShape& shape) {
  const std::string path = (std::filesystem::temp_directory_path() / "kelvaris-bench-load.txt").string();
  {
    const std::string text = synth::HeaderlessText(shape);
    std::ofstream(path, std::ios::binary) << text;
  }
  const double mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

  double best = 1e30;
  {
    HeadlessWindowSystem ws;
    TApplication app(ws, {}, "");
    for (int run = 0; run < 3; ++run) {
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = app.MainForm->Load({.paths = {path}}).loaded;
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!ok) {
        std::cerr << "load failed\n";
        std::filesystem::remove(path);
        return 1;
      }
      best = std::min(best, s);
    }
  }
  std::printf("load headerless %d curves x %d points: %.1f MB in %.3f s, %.1f MB/s", shape.curves, shape.points,
              mb, best, mb / best);
  std::fflush(stdout);
  const bool pandas = std::system("/usr/bin/python3 -c 'import pandas' >/dev/null 2>&1") == 0;
  PrintOther("pandas.read_csv", "python3-pandas", pandas, mb,
             "/usr/bin/python3 " KELVARIS_BENCH_DIR "/pandas_load_bench.py '" + path + "' 2>/dev/null");
  const bool fread = std::system("Rscript -e 'library(data.table)' >/dev/null 2>&1") == 0;
  PrintOther("data.table::fread (1 thread)", "r-cran-data.table", fread, mb,
             "Rscript " KELVARIS_BENCH_DIR "/fread_load_bench.R '" + path + "' 2>/dev/null");
  std::printf("\n");
  std::filesystem::remove(path);
  return 0;
}

}  // namespace kelvaris::bench

namespace kelvaris::bench {

int ManyFilesBench(int files) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvaris-bench-many";
  std::filesystem::create_directories(dir);
  std::vector<std::string> paths;
  for (int k = 0; k < files; ++k) {
    paths.push_back((dir / ("run" + std::to_string(k) + ".txt")).string());
    std::ofstream(paths.back(), std::ios::binary) << "Time\tResponse\n0\t1\n1\t2\n2\t3\n";
  }
  // Loading a quarter of the files and then all of them: the second takes
  // four times as long when the work grows linearly with the files.
  auto seconds = [](const std::vector<std::string>& set) {
    HeadlessWindowSystem ws;
    TApplication app(ws, {}, "");
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = app.MainForm->Load({.paths = set}).loaded;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return ok ? s : -1.0;
  };
  const double quarter = seconds({paths.begin(), paths.begin() + files / 4});
  const double all = seconds(paths);
  std::filesystem::remove_all(dir);
  if (quarter < 0 || all < 0) {
    std::cerr << "loading many files failed\n";
    return 1;
  }
  std::printf("load %d small files at once: %.3f s (%d files: %.3f s, %.1f times as long for four times the files)\n",
              files, all, files / 4, quarter, all / quarter);
  return 0;
}

}  // namespace kelvaris::bench
