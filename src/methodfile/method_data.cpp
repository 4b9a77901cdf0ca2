/*
 * Writes the curve data of a method file as text or binary, and reads the binary form back.
 * AppendTextData writes a tab-separated table with two columns per curve. AppendBinaryData writes
 * a 1A marker, the curve count and capacity, then for each curve a 12-byte head (points, flow
 * cell, injection) followed by its times, responses and flags, all little-endian. ReadBinaryData
 * reads that layout through a BinarySource, either bytes in memory after the marker that
 * BinaryStart finds or a file opened at a given offset. It checks every count against the bytes
 * before allocating, then reads the data in a second pass.
 */
#include "methodfile/method_data.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "import/file_bytes.h"
#include "import/flow_cell_labelled_text.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

// Writes the two's-complement bytes lowest first, whatever the host's byte order.
void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char b[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                     static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
  out.append(b, 4);
}

[[maybe_unused]] void PutDouble(std::string& out, double v) {
  std::uint64_t u = 0;
  std::memcpy(&u, &v, 8);
  char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xff);
  out.append(b, 8);
}

// Assembles four bytes lowest first, so the result does not depend on the host's byte order.
std::uint32_t GetU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

[[maybe_unused]] double GetDouble(const unsigned char* p) {
  const std::uint64_t u = static_cast<std::uint64_t>(GetU32(p)) | static_cast<std::uint64_t>(GetU32(p + 4)) << 32;
  double v = 0;
  std::memcpy(&v, &u, 8);
  return v;
}

// The file's numbers are little-endian; on such a host whole arrays are
// copied at once instead of number by number.
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

template <class T>
void PutArray(std::string& out, const T* values, int count) {
  if constexpr (kLittleEndianHost) {
    out.append(reinterpret_cast<const char*>(values), sizeof(T) * static_cast<std::size_t>(count));
  } else {
    for (int k = 0; k < count; ++k) {
      // Types other than 8 bytes wide are written as 32-bit integers.
      if constexpr (sizeof(T) == 8) PutDouble(out, values[k]);
      else PutInt(out, static_cast<std::int32_t>(values[k]));
    }
  }
}

// Point count, flow cell and injection, 4 bytes each.
constexpr std::size_t kCurveHeadBytes = 12;
// 8 bytes of time, 8 of response and 4 of flags per point.
constexpr std::size_t kPointBytes = 20;

bool Poorly(ReadMessage& message) {
  message = {kPoorlyFormattedText, kBinaryDataCaption, MessageKind::Plain};
  return false;
}

// Where the binary data starts: after the first byte 1A that follows the
// "Input bin 1" line; npos when the file has none.
std::size_t BinaryStart(std::string_view bytes) {
  // The first two lines are never taken as the marker line.
  std::size_t pos = 0;
  for (int line = 0; ; ++line) {
    if (pos >= bytes.size()) return std::string_view::npos;
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view text = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line < 2) continue;
    // The line must begin with "Input bin 1" and contain a colon anywhere in it.
    if (text.substr(0, 11) == "Input bin 1" && text.find(':') != std::string_view::npos) break;
  }
  // When that line is the last one, nothing follows it and the result is npos.
  const std::size_t marker = pos < bytes.size() ? bytes.find('\x1a', pos) : std::string_view::npos;
  return marker == std::string_view::npos ? marker : marker + 1;
}

}  // namespace

void AppendTextData(std::string& out, const TCurveSet& raw, const std::vector<TCurveInfo>& info,
                    const std::string& datePrefix) {
  // Curves without info, or info without curves, are not written.
  const int n = std::min<int>(raw.CurveCount, static_cast<int>(info.size()));
  int longest = 0;
  for (int c = 0; c < n; ++c) {
    // For example, prefix "x", flow cell 2 and injection 3 give the columns "x2 - 3_X" and "x2 -
    // 3_Y".
    const std::string label = datePrefix + std::to_string(info[c].FlowCell) + " - " + std::to_string(info[c].Injection);
    out += label + "_X\t" + label + "_Y";
    out += c + 1 < n ? '\t' : '\n';
    longest = std::max(longest, raw.PointCount[c]);
  }
  // With no curves the header is an empty line.
  if (n == 0) out += '\n';
  for (int m = 0; m < longest; ++m) {
    for (int c = 0; c < n; ++c) {
      // A curve shorter than the longest leaves two empty cells on later rows, so the columns
      // after it stay aligned.
      if (m < raw.PointCount[c]) {
        out += FormatFixedPattern(raw.TimeOf(c)[m], 3, 3);
        out += '\t';
        out += FormatFixedPattern(raw.ResponseOf(c)[m], 3, 3);
        const TPointFlags flags = raw.FlagsOf(c)[m];
        // Nonzero flags follow the response after a colon, as a signed 32-bit number.
        if (flags != 0) out += ':' + std::to_string(static_cast<std::int32_t>(flags));
      } else {
        out += '\t';
      }
      if (c + 1 < n) out += '\t';
    }
    out += '\n';
  }
  out += '\n';
}

void AppendBinaryData(std::string& out, const TCurveSet& raw, const std::vector<TCurveInfo>& info) {
  const int n = std::min<int>(raw.CurveCount, static_cast<int>(info.size()));
  // 9 bytes are the marker plus the two 4-byte counts.
  std::size_t size = 9;
  for (int c = 0; c < n; ++c) size += kCurveHeadBytes + kPointBytes * static_cast<std::size_t>(raw.PointCount[c]);
  out.reserve(out.size() + size);
  out += '\x1a';
  PutInt(out, n);
  // The reader refuses a capacity under 2 or any curve with more points than the capacity.
  PutInt(out, raw.Capacity);
  for (int c = 0; c < n; ++c) {
    const int points = raw.PointCount[c];
    PutInt(out, points);
    PutInt(out, info[c].FlowCell);
    PutInt(out, info[c].Injection);
    PutArray(out, raw.TimeOf(c), points);
    PutArray(out, raw.ResponseOf(c), points);
    PutArray(out, raw.FlagsOf(c), points);
  }
}

namespace {

// The bytes after the marker, already in memory.
class BytesSource : public BinarySource {
 public:
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t at, void* out, std::size_t n) override {
    // Comparing n with size - at keeps at + n from overflowing.
    if (at > bytes_.size() || n > bytes_.size() - at) return false;
    std::memcpy(out, bytes_.data() + at, n);
    return true;
  }

 private:
  std::string_view bytes_;
};

// The bytes after the marker, read from the file straight into the curves.
class FileSource : public BinarySource {
 public:
  FileSource(const std::string& path, std::uint64_t start) : start_(start) {
    std::string error;
    struct stat st {};
    file_ = OpenRegularFile(path, error, &st);
    // Size counts only the bytes after start. A file no longer than start, or one that failed to
    // open, leaves it at 0, which ReadBinaryData rejects as under 8 bytes.
    if (file_ && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > start)
      size_ = static_cast<std::uint64_t>(st.st_size) - start;
  }
  ~FileSource() override {
    if (file_) std::fclose(file_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t at, void* out, std::size_t n) override {
    if (!file_ || at > size_ || n > size_ - at) return false;
    // The seek is skipped when a read continues where the last one ended, as the sequential reads
    // of ReadBinaryData do.
    if (at != position_ && fseeko(file_, static_cast<off_t>(start_ + at), SEEK_SET) != 0) return false;
    const std::size_t got = std::fread(out, 1, n, file_);
    position_ = at + got;
    return got == n;
  }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t start_ = 0, size_ = 0;
  std::uint64_t position_ = UINT64_MAX;  // unknown until the first read
};

std::uint32_t ReadU32(BinarySource& src, std::uint64_t at, bool& ok) {
  unsigned char b[4] = {};
  // Once ok is false no further read is tried and the zeroed bytes give 0; callers test ok after a
  // group of reads.
  ok = ok && src.Read(at, b, 4);
  return GetU32(b);
}

// `count` numbers of the file into `values`: on a little-endian host the
// bytes go straight in.
template <class T>
bool ReadArray(BinarySource& src, std::uint64_t at, T* values, int count) {
  const std::size_t n = sizeof(T) * static_cast<std::size_t>(count);
  if constexpr (kLittleEndianHost) {
    return src.Read(at, values, n);
  } else {
    std::vector<unsigned char> b(n);
    if (!src.Read(at, b.data(), n)) return false;
    for (int k = 0; k < count; ++k) {
      if constexpr (sizeof(T) == 8) values[k] = GetDouble(b.data() + 8 * static_cast<std::size_t>(k));
      else values[k] = static_cast<T>(GetU32(b.data() + 4 * static_cast<std::size_t>(k)));
    }
    return true;
  }
}

}  // namespace

bool ReadBinaryData(BinarySource& src, RawRun& run, ReadMessage& message, const ReadProgress& progress) {
  const std::uint64_t size = src.Size();
  // Fewer than 8 bytes cannot hold the two counts; this fails without a message.
  if (size < 8) return false;
  bool ok = true;
  const auto curves = static_cast<std::int32_t>(ReadU32(src, 0, ok));
  const auto capacity = static_cast<std::int32_t>(ReadU32(src, 4, ok));
  if (!ok) return false;
  if (curves <= 0 || capacity < 2) return Poorly(message);
  // Every count is checked against the bytes before anything is sized,
  // and the curves get the room of the longest, not the capacity the file
  // states: only the points it holds are worth memory.
  std::uint64_t at = 8;
  std::int32_t longest = 0;
  long long held = 0;
  for (std::int32_t c = 0; c < curves; ++c) {
    // at never passes size here, since each step adds only what was checked to fit, so the
    // subtraction cannot wrap.
    if (size - at < kCurveHeadBytes) return Poorly(message);
    const auto points = static_cast<std::int32_t>(ReadU32(src, at, ok));
    if (points < 0 || points > capacity) return Poorly(message);
    // The ligand list grows to cover the flow cells, and injections index
    // the sample table: neither may ask for more than an instrument has.
    const auto flowCell = static_cast<std::int32_t>(ReadU32(src, at + 4, ok));
    const auto injection = static_cast<std::int32_t>(ReadU32(src, at + 8, ok));
    if (!ok) return false;
    if (flowCell < 1 || flowCell > kMaxLabelledFlowCell || injection < 0 || injection > kMaxInjection)
      return Poorly(message);
    at += kCurveHeadBytes;
    // points is at most the capacity, an int32, so the 64-bit product cannot overflow. For
    // example, 100 points need 2000 bytes.
    if (static_cast<std::uint64_t>(points) * kPointBytes > size - at) return Poorly(message);
    at += static_cast<std::uint64_t>(points) * kPointBytes;
    longest = std::max(longest, points);
    held += points;
  }
  // Every point a curve holds is read over; the slots past its count are
  // cleared at the end, so nothing is zeroed twice.
  if (!AllocateRawRunUnfilled(run, curves, std::max(longest, 2), held, message)) return false;
  ProgressSteps steps(progress, curves);
  TCurveSet& set = run.curves;
  at = 8;
  int highest = 1;
  for (int c = 0; c < curves; ++c) {
    steps.At(c);
    // The heads the first pass checked are read again; points is already known to lie within 0 and
    // the capacity.
    const int points = static_cast<int>(ReadU32(src, at, ok));
    TCurveInfo& info = run.info[c];
    info.FlowCell = static_cast<std::int32_t>(ReadU32(src, at + 4, ok));
    info.Injection = static_cast<std::int32_t>(ReadU32(src, at + 8, ok));
    at += kCurveHeadBytes;
    set.PointCount[c] = points;
    // The point indexes are 0, 1, 2... from the allocation.
    ok = ok && ReadArray(src, at, set.TimeOf(c), points);
    at += 8 * static_cast<std::uint64_t>(points);
    ok = ok && ReadArray(src, at, set.ResponseOf(c), points);
    at += 8 * static_cast<std::uint64_t>(points);
    ok = ok && ReadArray(src, at, set.FlagsOf(c), points);
    at += 4 * static_cast<std::uint64_t>(points);
    // A file that shrank since it was measured: a short read fails.
    if (!ok) return false;
    // highest starts at 1, and every flow cell was checked to be at least 1.
    highest = std::max(highest, info.FlowCell);
  }
  // Slots past each curve's count were never written; they are cleared here.
  set.ClearUnusedPoints();
  run.highestFlowCell = highest;
  return true;
}

bool ReadBinaryData(std::string_view bytes, RawRun& run, ReadMessage& message, const ReadProgress& progress) {
  const std::size_t start = BinaryStart(bytes);
  // No marker means no binary data, and the read fails without a message.
  if (start == std::string_view::npos) return false;
  BytesSource src(bytes.substr(start));
  return ReadBinaryData(src, run, message, progress);
}

bool ReadBinaryDataFile(const std::string& path, std::uint64_t start, RawRun& run, ReadMessage& message,
                        const ReadProgress& progress) {
  // The source reads only what lies after start, which is the same data as the bytes after the
  // marker in memory.
  FileSource src(path, start);
  return ReadBinaryData(src, run, message, progress);
}

}  // namespace kelvaris
