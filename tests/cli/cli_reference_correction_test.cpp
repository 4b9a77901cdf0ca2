// The Reference stage on a real run whose file states how much later each
// flow cell sees the sample: the referenced curves equal the ones the
// instrument subtracted itself and stored in the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "import/compound_file.h"
#include "test_support.h"

namespace kelvaris {
namespace {

nlohmann::json Summary(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.push_back("--json");
  EXPECT_EQ(RunCli(args, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str());
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

template <typename T>
T At(std::string_view bytes, std::size_t at) {
  T v{};
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

struct StoredCurve {
  std::vector<double> t, r;
};

// The instrument's own subtracted curves ("Subtracted Fc=4-3"), one per
// cycle in the order of the cycles' numbers: their "XYData" records, a
// point count at byte 8, then float32 times and float32 responses.
std::vector<StoredCurve> InstrumentSubtracted(const std::string& bytes) {
  const TCompoundFile file(bytes);
  std::vector<CompoundEntry> cycles;
  file.ListEntries("_Cycle", cycles);
  std::erase_if(cycles, [&](const CompoundEntry& e) { return file.EntryType(e.index) != cotStorage; });
  std::sort(cycles.begin(), cycles.end(),
            [](const CompoundEntry& a, const CompoundEntry& b) { return std::stoi(a.name.substr(7)) < std::stoi(b.name.substr(7)); });
  std::vector<StoredCurve> found;
  for (const CompoundEntry& cycle : cycles) {
    std::vector<CompoundEntry> curves;
    file.ListEntriesIn(cycle.index, "_Curve", curves, "_Cycle");
    for (const CompoundEntry& curve : curves) {
      if (file.FindStreamIn(curve.index, "Labels", "_Curve").find("Fc=4-3") == std::string_view::npos) continue;
      const std::string_view xy = file.FindStreamIn(curve.index, "XYData", "_Curve");
      if (xy.size() < 12) continue;
      const auto n = static_cast<std::size_t>(At<std::int32_t>(xy, 8));
      if (xy.size() < 12 + 8 * n) continue;
      StoredCurve c;
      for (std::size_t i = 0; i < n; ++i) {
        c.t.push_back(At<float>(xy, 12 + 4 * i));
        c.r.push_back(At<float>(xy, 12 + 4 * n + 4 * i));
      }
      found.push_back(std::move(c));
    }
  }
  return found;
}

// Flow cell 4 referenced by flow cell 3, every injection: every point
// within 0.001 RU of the instrument's own "Fc=4-3" (they agree to 0.00023;
// even the first, where the reference taken 0.096 s earlier is held at its
// first point). Taken at t + 0.096 s instead, or at t, the curves differ by
// over 1000 RU at the injection edges.
TEST(CliReferenceCorrection, ReferencedCurvesEqualTheInstrumentsOwn) {
  const std::string path = test::DataFile("t200_b2_binding.blr");
  const std::vector<StoredCurve> own = InstrumentSubtracted(ReadAll(path));
  ASSERT_FALSE(own.empty());
  const nlohmann::json j =
      Summary({path, "--points", "--page", "Ref", "--set", "ReferenceCombo=Flowcell 3"});
  EXPECT_EQ(j["time_correction"], nlohmann::json({{"4", 0.096}}));
  const nlohmann::json& referenced = j["stages"]["5"]["curves"];
  ASSERT_EQ(referenced.size(), own.size());
  for (const nlohmann::json& curve : referenced) {
    const int injection = curve["injection"];
    SCOPED_TRACE(injection);
    ASSERT_EQ(curve["flow_cell"], 4);
    const StoredCurve& expected = own.at(static_cast<std::size_t>(injection - 1));
    const std::vector<double> t = curve["t"], r = curve["r"];
    ASSERT_EQ(t.size(), expected.t.size());
    double worst = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      ASSERT_NEAR(t[i], expected.t[i], 1e-3) << i;
      worst = std::max(worst, std::fabs(r[i] - expected.r[i]));
    }
    EXPECT_LE(worst, 1e-3);
  }
}

// The summary names the delays only for a run whose file states them.
TEST(CliReferenceCorrection, OnlyStatedDelaysAreShown) {
  EXPECT_FALSE(Summary({test::DataFile("t200_her2_her3_immobilization.blr")}).contains("time_correction"));
  EXPECT_EQ(Summary({test::DataFile("t200_her3_immobilization.blr")})["time_correction"],
            nlohmann::json({{"2", 0.96}, {"3", 5.5200000000000005}, {"4", 6.48}}));
}

}  // namespace
}  // namespace kelvaris
