#include "fuzz_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace kelvaris::test {

namespace {

// Characters that steer the text readers: separators, line ends, signs,
// markers and the letters that start keys and tags.
constexpr char kInteresting[] = "\t\n\r :=<>_-+.,eE0123456789TtCFVLcfS\x1a\xff";

}  // namespace

std::string Mutate(const std::string& text, std::mt19937& rng) {
  std::string s = text;
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int k = 0; k < edits && !s.empty(); ++k) {
    const std::size_t at = rng() % s.size();
    switch (rng() % 7) {
      case 0: s[at] = static_cast<char>(rng() % 256); break;
      case 1: s[at] = kInteresting[rng() % (sizeof kInteresting - 1)]; break;
      case 2: s.erase(at, 1 + rng() % 8); break;
      case 3: s.insert(at, 1, kInteresting[rng() % (sizeof kInteresting - 1)]); break;
      case 4: s.insert(at, s.substr(at, 1 + rng() % 40)); break;  // repeat a piece
      case 5: s.resize(at); break;
      case 6:  // a long run of one steering character: wide lines, many rows
        s.insert(at, 100 + rng() % 3000, kInteresting[rng() % (sizeof kInteresting - 1)]);
        break;
    }
  }
  return s;
}

void ExpectConsistent(const RawRun& run, const std::string& what) {
  const TCurveSet& set = run.curves;
  if (!set.Exists()) return;
  ASSERT_EQ(static_cast<int>(run.info.size()), set.CurveCount) << what;
  ASSERT_EQ(static_cast<int>(set.PointCount.size()), set.CurveCount) << what;
  ASSERT_GE(set.Time.size(), set.Offset(set.CurveCount)) << what;
  for (int c = 0; c < set.CurveCount; ++c) {
    ASSERT_GE(set.PointCount[c], 0) << what;
    ASSERT_LE(set.PointCount[c], set.Capacity) << what;
    ASSERT_GE(set.SourceCurve[c], 0) << what;
    ASSERT_LT(set.SourceCurve[c], set.CurveCount) << what;
  }
}

void FuzzReader(DataReader reader, const std::string& fixture, const FuzzOptions& options) {
  auto feed = [&](const std::string& text, const std::string& what) {
    // The loader hands a reader a buffer of exactly the file's size; a
    // std::string would hide a read of the byte after it (its terminator).
    const std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    RawRun run;
    ReadMessage message;
    if (!reader(std::string_view(exact.get(), text.size()), options.reader, run, message, nullptr)) return;
    ExpectConsistent(run, what);
    // Whatever the file says, it cannot make the reader take more room
    // than the points its bytes can hold.
    const long long cost = static_cast<long long>(run.curves.CurveCount) * (run.curves.Capacity + kPointsPerCurve);
    const auto textBytes = static_cast<std::size_t>(options.textPerByte) * text.size();
    EXPECT_LE(cost, RawRoomFor(PointsTextCanHold(textBytes))) << what;
  };
  // Every prefix of a small file; evenly spread prefixes of a larger one.
  const std::size_t step = fixture.size() <= 2000 ? 1 : fixture.size() / 2000;
  for (std::size_t n = 0; n <= fixture.size(); n += step) feed(fixture.substr(0, n), "prefix " + std::to_string(n));
  std::mt19937 rng(options.seed);
  for (int i = 0; i < options.mutations; ++i) feed(Mutate(fixture, rng), "mutation " + std::to_string(i));
}

}  // namespace kelvaris::test
