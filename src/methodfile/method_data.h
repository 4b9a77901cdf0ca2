// The curves a method file carries: as flow-cell-labelled text after
// "Input data:", or in binary after "Input bin 1:" and a byte 1A.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/raw_run.h"
#include "model/curve_info.h"
#include "model/curve_set.h"

namespace kelvaris {

inline constexpr const char* kPoorlyFormattedText = "Poorly formated file";
inline constexpr const char* kBinaryDataCaption = "Load Error";

// The labelled text form: a header with "<prefix>Fc=<flow cell> - <injection>_X"
// and "_Y" per curve (prefix: the date as yymmdd and "a "), then one row per
// point index with time and response to three decimals and ":flags" for a
// point that has any; a curve without that point leaves one TAB.
void AppendTextData(std::string& out, const TCurveSet& raw, const std::vector<TCurveInfo>& info,
                    const std::string& datePrefix);

// The binary form, the marker byte 1A first; all numbers little-endian:
// curve count, capacity, then per curve its point count, flow cell and
// injection (int32), times and responses (float64) and point flags (int32).
void AppendBinaryData(std::string& out, const TCurveSet& raw, const std::vector<TCurveInfo>& info);

// Reads the binary curves of a method file's bytes into `run`. The line
// "Input bin 1:" must follow the first two lines, and the data the first
// byte 1A after it. A count or capacity the bytes that follow cannot hold
// is refused with "Poorly formated file" / "Load Error", and so is an
// injection number above kMaxInjection; a file without the data fails with
// an empty message.
bool ReadBinaryData(std::string_view bytes, RawRun& run, ReadMessage& message, const ReadProgress& progress);

// The bytes after the marker, wherever they are.
class BinarySource {
 public:
  virtual ~BinarySource() = default;
  virtual std::uint64_t Size() const = 0;
  // `n` bytes from offset `at` into `out`; false on a short read.
  virtual bool Read(std::uint64_t at, void* out, std::size_t n) = 0;
};

// The same reading from any source. The curves are sized by the points
// they hold (the longest curve's count), whatever capacity the file states.
bool ReadBinaryData(BinarySource& src, RawRun& run, ReadMessage& message, const ReadProgress& progress);

// The binary curves of a method file whose data start at byte `start` (the
// one after the marker), read from the file straight into the curves, so a
// large method is not held in memory twice.
bool ReadBinaryDataFile(const std::string& path, std::uint64_t start, RawRun& run, ReadMessage& message,
                        const ReadProgress& progress);

}  // namespace kelvaris
