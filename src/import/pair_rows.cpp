#include "import/pair_rows.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "model/numbers.h"

namespace kelvaris {

namespace {

constexpr std::ptrdiff_t kPairLimit = 79;  // a pair this long has no end in sight

bool IsScanfSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ParseNumber's first reading, straight from the bytes: an optional minus
// and at most 15 digits with one decimal separator among them, converted
// with the same exact arithmetic (the digits as a whole number, divided by
// a power of ten; both exact, so the quotient is correctly rounded).
// Returns the end of the number, or nullptr when the text does not start
// like that (the caller then reads the field in full).
inline const char* PlainDecimal(const char* p, const char* end, char separator, double& value) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  const char* const first = p;
  while (p != end && static_cast<unsigned char>(*p - '0') < 10 && p - first < 16)
    mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
  std::ptrdiff_t digits = p - first;
  std::ptrdiff_t fraction = 0;
  if (p != end && (*p == '.' || (*p == ',' && separator != ','))) {
    const char* const point = ++p;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10 && digits + (p - point) < 16)
      mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
    fraction = p - point;
    digits += fraction;
  }
  if (digits == 0 || digits > 15) return nullptr;
  double v = static_cast<double>(mantissa);
  if (fraction > 0) v /= kPowers[fraction];
  value = negative ? -v : v;
  return p;
}

// A field that PlainDecimal does not take (long mantissas, exponents):
// std::from_chars on the bytes, which gives ParseNumber's value whenever it
// reads a whole well-formed number. nullptr otherwise.
inline const char* LongDecimal(const char* p, const char* end, double& value) {
  const char* q = p != end && *p == '-' ? p + 1 : p;
  if (q == end || !(IsDigit(*q) || *q == '.')) return nullptr;  // no inf or nan
  const auto result = std::from_chars(p, end, value, std::chars_format::general);
  return result.ec == std::errc{} ? result.ptr : nullptr;
}

inline const char* FastField(const char* p, const char* end, char separator, double& value) {
  const char* q = PlainDecimal(p, end, separator, value);
  if (q && (q == end || (*q != 'e' && *q != 'E' && !IsDigit(*q)))) return q;
  return LongDecimal(p, end, value);
}

struct Point {
  double time = 0;
  double response = 0;
  TPointFlags flags = 0;
};

// The pair text matched against "time response" or "time response:flags",
// read as scanf's "%[^ \t\n] %[^:]:%d" or "%[^ \t\n] %[^ \t\n]" would, the
// separator ending a token and counting as blank. A time without a digit
// (a word, a label) is no point.
bool ParsePair(std::string_view s, char separator, Point& out) {
  auto endsToken = [separator](char c) { return c == ' ' || c == '\t' || c == '\n' || c == separator; };
  std::size_t i = 0;
  while (i < s.size() && !endsToken(s[i])) ++i;
  if (i == 0) return false;
  const std::string_view timeText = s.substr(0, i);
  bool digit = false;
  for (const char c : timeText) digit = digit || IsDigit(c);
  if (!digit) return false;
  while (i < s.size() && (IsScanfSpace(s[i]) || s[i] == separator)) ++i;

  std::string_view responseText;
  if (s.find(':') != std::string_view::npos) {
    const std::size_t respStart = i;
    while (i < s.size() && s[i] != ':') ++i;
    if (i == respStart || i >= s.size()) return false;
    responseText = s.substr(respStart, i - respStart);
    ++i;  // the colon
    while (i < s.size() && IsScanfSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const std::size_t digits = i;
    std::uint64_t value = 0;
    while (i < s.size() && IsDigit(s[i])) {
      value = (value * 10 + static_cast<unsigned>(s[i] - '0')) & 0xffffffffULL;
      ++i;
    }
    if (i == digits) return false;
    const auto word = static_cast<std::uint32_t>(value);
    out.flags = negative ? static_cast<TPointFlags>(0u - word) : word;
  } else {
    const std::size_t respStart = i;
    while (i < s.size() && !endsToken(s[i])) ++i;
    if (i == respStart) return false;
    responseText = s.substr(respStart, i - respStart);
    out.flags = 0;
  }
  out.time = ParseNumber(timeText, 0);
  out.response = ParseNumber(responseText, 0);
  return true;
}

// Reads the lines of [p, end) into the curves: point k of curve c (k
// counted in `counts`) goes to index base + k. Returns where an over-long
// pair begins, or nullptr.
struct LineReader {
  TCurveSet& set;
  int curves;
  char separator;

  const char* Read(const char* p, const char* const end, int base, int* counts, ProgressSteps* steps,
                   const char* progressStart) const {
    const auto limit = static_cast<long long>(set.Capacity);
    const char sep = separator;
    // A line ends at LF, at CR LF, or at the end; `at` is where one ends.
    auto endsLine = [end](const char* at) {
      return at == end || *at == '\n' || (*at == '\r' && at + 1 != end && at[1] == '\n');
    };
    while (p < end) {
      if (steps) steps->At(p - progressStart);
      const char* lineEnd = nullptr;  // found when a pair needs it
      auto findLineEnd = [&] {
        if (lineEnd) return;
        const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        lineEnd = lf ? static_cast<const char*>(lf) : end;
        if (lf && lineEnd > p && lineEnd[-1] == '\r') --lineEnd;
      };
      for (int c = 0; c < curves; ++c) {
        Point point;
        const char* pairEnd;
        // The common row: number, separator, number, then a separator or
        // the line end.
        const char* q = FastField(p, end, sep, point.time);
        const char* r = q && q != end && *q == sep ? FastField(q + 1, end, sep, point.response) : nullptr;
        // A text need not end in a line feed: the pair may end at `end`,
        // where there is no byte to look at.
        const bool moreOnLine = r && r != end && *r == sep;
        if (r && (moreOnLine || endsLine(r)) && r - p < kPairLimit) {
          pairEnd = r;
          if (!moreOnLine) lineEnd = r;
        } else {
          // Any other pair runs to its second separator or the line end.
          findLineEnd();
          int separators = 0;
          pairEnd = p;
          while (pairEnd != lineEnd && !(*pairEnd == sep && ++separators == 2)) ++pairEnd;
          if (pairEnd - p >= kPairLimit) return p;
          if (!ParsePair(std::string_view(p, static_cast<std::size_t>(pairEnd - p)), sep, point)) {
            if (pairEnd == lineEnd) break;
            p = pairEnd + 1;
            continue;
          }
        }
        const long long k = base + static_cast<long long>(counts[c]);
        if (k < limit) {
          const std::size_t at = set.Offset(c) + static_cast<std::size_t>(k);
          set.Time[at] = point.time;
          set.Response[at] = point.response;
          set.PointFlags[at] = point.flags;
          ++counts[c];
        }
        if (pairEnd == lineEnd) break;  // the row ended here; later curves get nothing
        p = pairEnd + 1;
      }
      // Pairs past the last curve, or a separator before the line end, are
      // no row of their own.
      findLineEnd();
      p = lineEnd == end ? end : lineEnd + (*lineEnd == '\r' ? 2 : 1);
    }
    return nullptr;
  }
};

}  // namespace

bool ReadPairRows(TextCursor& in, RawRun& run, int curves, const PairRowExtent& extent, char separator,
                  ReadMessage& message, const ReadProgress& progress) {
  TCurveSet& set = run.curves;
  if (curves > set.CurveCount) curves = set.CurveCount;
  const std::string_view text = in.Text();
  const char* const start = text.data() + in.Position();
  const char* end = text.data() + text.size();
  if (extent.end > in.Position() && extent.end <= text.size()) {
    end = text.data() + extent.end;
  } else if (const void* stop = std::memchr(start, 0xff, text.size() - in.Position())) {
    end = static_cast<const char*>(stop);
  }
  const LineReader reader{set, curves, separator};
  auto fail = [&](const char* at) {
    set.ClearUnusedPoints();
    in.Seek(static_cast<std::size_t>(at - text.data()));
    SetUnreadableFormat(message);
    return false;
  };

  // The second half of a large text goes to another thread, which puts its
  // points after room for one point per row of the first half; the points
  // move down where the first half gave a curve fewer.
  const char* const split = text.data() + extent.splitAt;
  const bool twoHalves = extent.splitAt > in.Position() && split < end && extent.capacity >= extent.rows &&
                         extent.rowsBeforeSplit <= set.Capacity;
  if (!twoHalves) {
    ProgressSteps steps(progress, end - start);
    if (const char* bad = reader.Read(start, end, 0, set.PointCount.data(), &steps, start)) return fail(bad);
    set.ClearUnusedPoints();
    in.Seek(static_cast<std::size_t>(end - text.data()));
    return true;
  }
  const int base = static_cast<int>(extent.rowsBeforeSplit);
  std::vector<int> later(static_cast<std::size_t>(curves), 0);
  const char* laterBad = nullptr;
  std::thread second([&] { laterBad = reader.Read(split, end, base, later.data(), nullptr, nullptr); });
  // Both halves take about as long: the first one's progress stands for both.
  ProgressSteps steps(progress, split - start);
  const char* firstBad = reader.Read(start, split, 0, set.PointCount.data(), &steps, start);
  second.join();
  if (firstBad) return fail(firstBad);
  for (int c = 0; c < curves; ++c) {
    const int have = set.PointCount[c];
    const auto n = static_cast<std::size_t>(later[c]);
    if (have != base && n > 0) {
      const std::size_t from = set.Offset(c) + static_cast<std::size_t>(base);
      const std::size_t to = set.Offset(c) + static_cast<std::size_t>(have);
      std::memmove(&set.Time[to], &set.Time[from], n * sizeof(double));
      std::memmove(&set.Response[to], &set.Response[from], n * sizeof(double));
      std::memmove(&set.PointFlags[to], &set.PointFlags[from], n * sizeof(TPointFlags));
    }
    set.PointCount[c] = have + later[c];
  }
  if (laterBad) return fail(laterBad);
  set.ClearUnusedPoints();
  in.Seek(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace kelvaris
