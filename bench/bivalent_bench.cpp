// The bivalent model's evaluation, integrated, on a global fit's data: 8
// curves × 2 000 points, as multi-cycle curves (one injection each, 8
// concentrations) and as single-cycle ones (5 injections of rising
// concentration each), against the closed-form 1:1 model on the same
// points, and beside scipy's solve_ivp on the same problem when
// python3-scipy is there. The later goal is a whole bivalent fit within 10
// times the 1:1 fit and 5 times faster than solve_ivp with least_squares;
// this shows where one evaluation stands.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/binding_models.h"
#include "model/curve_kinetics.h"
#include "model/kinetic_models.h"

namespace kelvaris::bench {

namespace {

struct BivalentCase {
  const char* name;
  std::vector<std::vector<BindingInjection>> schedules;  // one per curve
  double end;                                            // the last time, s
};

BindingRates Rates() {
  BindingRates r;
  r.ka1 = 1e5;
  r.kd1 = 1e-3;
  r.rmax1 = 120;
  r.ka2 = 2e-4;
  r.kd2 = 5e-3;
  r.bulk = 3;
  return r;
}

BivalentCase MultiCycle(int curves) {
  BivalentCase c{"multi-cycle", {}, 600};
  for (int k = 0; k < curves; ++k) c.schedules.push_back({{10, 130, 100e-9 / (1 << k)}});
  return c;
}

BivalentCase SingleCycle(int curves) {
  BivalentCase c{"single-cycle (5 injections)", {}, 1200};
  for (int k = 0; k < curves; ++k) {
    std::vector<BindingInjection> s;
    for (int j = 0; j < 5; ++j) s.push_back({20.0 + 150 * j, 80.0 + 150 * j, 6.25e-9 * (1 << j) * (1 + 0.1 * k)});
    c.schedules.push_back(s);
  }
  return c;
}

std::vector<double> Times(double end, int points) {
  std::vector<double> t(points);
  for (int i = 0; i < points; ++i) t[i] = end * i / (points - 1);
  return t;
}

// The best of a few rounds of `evaluate`, in ms.
template <class F>
double BestMs(F evaluate) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = std::chrono::steady_clock::now();
    evaluate();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

// The 1:1 model on the same points, one injection per curve (the first).
double OneToOneMs(const BivalentCase& c, const std::vector<double>& times, std::vector<double>& out) {
  std::vector<TCurveKinetics> records(c.schedules.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    const BindingInjection& j = c.schedules[k].front();
    records[k].slot[ksConc].value = j.concentration;
    records[k].slot[ksKa].value = Rates().ka1;
    records[k].slot[ksKd].value = Rates().kd1;
    records[k].slot[ksRmax].value = Rates().rmax1;
    records[k].slot[ksStart].value = j.begin;
    records[k].slot[ksStop].value = j.end;
    records[k].slot[ksJump].value = Rates().bulk;
  }
  return BestMs([&] {
    for (const TCurveKinetics& r : records) EvaluateOneToOne(r, times.data(), out.data(), int(times.size()));
  });
}

// scipy's time on the same problem, or a negative number.
double ScipyMs(const BivalentCase& c, int points) {
  if (std::system("/usr/bin/python3 -c 'import scipy' 2>/dev/null") != 0) return -1;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kelvaris_bivalent_bench.txt";
  {
    std::ofstream out(file);
    out.precision(17);
    const BindingRates r = Rates();
    out << r.ka1 << " " << r.kd1 << " " << r.rmax1 << " " << r.ka2 << " " << r.kd2 << " " << r.bulk << "\n";
    out << c.end << " " << points << "\n";
    for (const auto& s : c.schedules) {
      for (const BindingInjection& j : s) out << j.begin << " " << j.end << " " << j.concentration << " ";
      out << "\n";
    }
  }
  const std::string command =
      "/usr/bin/python3 " KELVARIS_BENCH_DIR "/bivalent_scipy_bench.py " + file.string() + " 2>/dev/null";
  double ms = -1;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &ms) != 1) ms = -1;
    pclose(p);
  }
  std::filesystem::remove(file);
  return ms;
}

}  // namespace

int BivalentBench(int curves, int points) {
  int code = 0;
  for (const BivalentCase& c : {MultiCycle(curves), SingleCycle(curves)}) {
    const std::vector<double> times = Times(c.end, points);
    std::vector<double> out(points);
    int result = 0;
    const double bivalent = BestMs([&] {
      for (const auto& s : c.schedules)
        result |= EvaluateBinding(BindingModel::Bivalent, Rates(), s, times.data(), out.data(), points);
    });
    const double oneToOne = OneToOneMs(c, times, out);
    if (result != 0) {
      std::fprintf(stderr, "the bivalent %s evaluation returned %d\n", c.name, result);
      code = 1;
    }
    std::printf("bivalent %s evaluation %zu curves x %d points: %.2f ms, %.0f x the 1:1 model's %.3f ms", c.name,
                c.schedules.size(), points, bivalent, bivalent / oneToOne, oneToOne);
    const double scipy = ScipyMs(c, points);
    if (scipy >= 0)
      std::printf("; scipy solve_ivp (LSODA, same tolerances) %.1f ms, %.1f x ours\n", scipy, scipy / bivalent);
    else
      std::printf("; scipy not installed (python3-scipy), its time skipped\n");
  }
  return code;
}

}  // namespace kelvaris::bench
