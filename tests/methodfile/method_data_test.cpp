/*
 * Tests the binary data part of a method file and its kinetic parameter and status lines.
 * TwoCurves builds a small curve set and BinaryFile puts it after a text head with
 * AppendBinaryData. ReadBinaryData must read it back exactly, refuse counts the bytes cannot hold,
 * and size curves by the points they hold. The line tests write with WriteKineticParameterLine or
 * WriteKineticStatusLine, strip the line end and read back through MethodValue.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "methodfile/method_data.h"
#include "import/raw_run.h"
#include "methodfile/method_text.h"

namespace kelvaris {
namespace {

// Builds two curves with room for 3 points each: curve 0 gets three points, one flagged 0x4001,
// and curve 1 a single point, so a point count differs from the capacity. The values 1/3 and 1e-9
// have no short decimal form, so an exact read-back shows nothing was rounded.
TCurveSet TwoCurves(std::vector<TCurveInfo>& info) {
  TCurveSet set;
  set.Allocate(2, 3);
  info.assign(2, TCurveInfo{});
  info[0].FlowCell = 1;
  info[0].Injection = 1;
  info[1].FlowCell = 2;
  info[1].Injection = 1;
  set.Append(0, 0.1, 1.0 / 3, 0, 0);
  set.Append(0, 0.2, 2.5, 0x4001, 1);
  set.Append(0, 0.3, -7.25, 0, 2);
  set.Append(1, 0.1, 1e-9, 0, 0);
  return set;
}

std::string BinaryFile(const TCurveSet& set, const std::vector<TCurveInfo>& info) {
  // ReadBinaryData is given the whole string, text head included.
  std::string out = std::string(kMethodHeader) + "\nstamp\n\nInput bin 1:\n";
  AppendBinaryData(out, set, info);
  return out;
}

TEST(MethodDataTest, BinaryDataReadsBackExactly) {
  std::vector<TCurveInfo> info;
  const TCurveSet set = TwoCurves(info);
  RawRun run;
  ReadMessage message;
  ASSERT_TRUE(ReadBinaryData(BinaryFile(set, info), run, message, {}));
  ASSERT_EQ(run.curves.CurveCount, 2);
  EXPECT_EQ(run.curves.Capacity, 3);
  EXPECT_EQ(run.curves.PointCount[1], 1);
  EXPECT_EQ(run.info[1].FlowCell, 2);
  EXPECT_EQ(run.curves.ResponseOf(0)[0], 1.0 / 3);
  EXPECT_EQ(run.curves.FlagsOf(0)[1], 0x4001u);
  EXPECT_EQ(run.curves.ResponseOf(1)[0], 1e-9);
}

TEST(MethodDataTest, CountsTheBytesCannotHoldAreRefused) {
  std::vector<TCurveInfo> info;
  const TCurveSet set = TwoCurves(info);
  const std::string good = BinaryFile(set, info);
  // The first 0x1A byte ends the text part. The binary fields counted from there are 32-bit
  // integers in the machine's byte order.
  const std::size_t head = good.find('\x1a') + 1;
  // Copies the good file and overwrites the 4 bytes at the given offset from the start of the
  // binary part.
  auto patched = [&](std::size_t offset, std::int32_t value) {
    std::string bytes = good;
    std::memcpy(&bytes[head + offset], &value, 4);
    return bytes;
  };
  // The offsets, as the reasons tell: 0 is the curve count, 4 the capacity, 8 a point count, 12 a
  // flow cell and 16 an injection. Every case must fail with the poorly-formatted text and the
  // "Load Error" caption.
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {patched(0, 0), "no curves"},
      {patched(0, 3), "more curves than follow"},
      {patched(0, 0x7fffffff), "a huge curve count"},
      {patched(4, 1), "a capacity below 2"},
      {patched(8, 4), "more points than the capacity"},
      {patched(8, -1), "a negative point count"},
      {patched(12, 0x7fffffff), "a flow cell no instrument has"},
      {patched(16, kMaxInjection + 1), "an injection past the sample table's last cell"},
      {good.substr(0, good.size() - 3), "the last curve cut short"},
  };
  for (const auto& k : cases) {
    RawRun run;
    ReadMessage message;
    EXPECT_FALSE(ReadBinaryData(k.bytes, run, message, {})) << k.reason;
    EXPECT_EQ(message.text, kPoorlyFormattedText) << k.reason;
    EXPECT_EQ(message.caption, "Load Error") << k.reason;
  }
}

// The capacity a file states costs nothing: the curves get the room of
// the longest one they hold (a 1 MB method once asked for gigabytes for a
// curve of two points).
TEST(MethodDataTest, CurvesAreSizedByThePointsTheyHold) {
  std::vector<TCurveInfo> info;
  const TCurveSet set = TwoCurves(info);
  const std::string good = BinaryFile(set, info);
  const std::size_t head = good.find('\x1a') + 1;
  // 3 is the true longest curve, while 60000 and 0x7fffffff would ask for far more room.
  for (const std::int32_t stated : {3, 60000, 0x7fffffff}) {
    std::string bytes = good;
    std::memcpy(&bytes[head + 4], &stated, 4);
    RawRun run;
    ReadMessage message;
    ASSERT_TRUE(ReadBinaryData(bytes, run, message, {})) << stated << ": " << message.text;
    // Whatever was stated, the capacity becomes the longest curve's 3 points, and Time holds 2
    // curves x 3 = 6 slots.
    EXPECT_EQ(run.curves.Capacity, 3) << stated;
    EXPECT_EQ(run.curves.Time.size(), 6u) << stated;
    EXPECT_EQ(run.curves.ResponseOf(0)[2], -7.25) << stated;
  }
}

TEST(MethodDataTest, KineticParameterLinesReadBackEveryField) {
  KineticParameter p;
  // This value has 14 significant digits, so any short format would lose some of it.
  p.value = 1.2345678912345e-3;
  p.error = 4.5e-7;
  p.linkTarget = 7;
  p.fit = 1;
  p.linkSet = 1;
  p.SetText("1.235e-3");
  std::string line;
  WriteKineticParameterLine(line, "KinKd", 12, p);
  EXPECT_EQ(line.substr(0, 10), "KinKd: 12 ");
  KineticParameter q;
  // Set to 1 so the check shows that reading overwrites it with the 0 the line holds.
  q.fitSetByUser = 1;  // the line says 0
  int curve = -1;
  // The last character, the line end, is cut off before reading; the curve number 12 is taken from
  // after the key.
  ReadKineticParameterLine(MethodValue(line.substr(0, line.size() - 1)), q, curve);
  EXPECT_EQ(curve, 12);
  EXPECT_EQ(q.value, p.value) << "written with every digit it needs";
  EXPECT_EQ(q.error, p.error);
  EXPECT_EQ(q.linkTarget, 7);
  EXPECT_EQ(q.fit, 1);
  EXPECT_EQ(q.linked, 0);
  EXPECT_EQ(q.fitSetByUser, 0);
  EXPECT_EQ(q.linkSet, 1);
  EXPECT_STREQ(q.text, "1.235e-3");
  KineticParameter r;
  // The second field is "nan", and the value is expected to be 0 afterwards, so a NaN is not
  // stored.
  ReadKineticParameterLine("3 nan 1", r, curve);
  EXPECT_EQ(r.value, 0) << "a value that is not a number is not taken";
}

// A fit's status is free text on one line: whatever it holds, the line
// stays one line of the text part and reads back to the same text.
TEST(MethodDataTest, AStatusLineKeepsAnyTextOnOneLine) {
  // Each case pairs a status with its written form. Tab, line feed and CR become \t, \n and \r;
  // the bytes 0x1A and zero become \x1A and \x00; a backslash is doubled; all other bytes, UTF-8
  // included, stay as they are.
  struct Case {
    std::string status, written;
  } cases[] = {
      {"Fit OK", "Fit OK"},
      {"  kd at its limit 0 (1/s)  ", "  kd at its limit 0 (1/s)  "},  // blanks at both ends kept
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {std::string("end\x1a after") + '\0' + "nul", "end\\x1A after\\x00nul"},  // 1A would end the text part
      {"back\\slash \\n", "back\\\\slash \\\\n"},
      {"k\xc2\xb5 \xe2\x89\xa5 0", "k\xc2\xb5 \xe2\x89\xa5 0"},  // UTF-8 as it is
      {"", ""},
  };
  for (const Case& k : cases) {
    std::string out;
    WriteKineticStatusLine(out, 12, k.status);
    // The written line ends with two line feeds.
    EXPECT_EQ(out, "KinStatus: 12 " + k.written + "\n\n") << k.written;
    const std::string line = out.substr(0, out.size() - 2);
    // MethodTextPart returns the whole line, so no written byte ends the text part early.
    EXPECT_EQ(MethodTextPart(out), line + "\n\n") << k.written;
    int flowCell = -1;
    // Preset so the check shows that the read status replaces it, even when the status is empty.
    std::string status = "old";
    ASSERT_TRUE(ReadKineticStatusLine(MethodValue(line), flowCell, status)) << k.written;
    EXPECT_EQ(flowCell, 12);
    EXPECT_EQ(status, k.status) << k.written;
  }
  // Escapes it does not know stay as they stand; a line without a flow
  // cell is not read.
  EXPECT_EQ(UnescapeLineText("\\q \\x4 \\xZZ \\"), "\\q \\x4 \\xZZ \\");
  // Lower-case hex digits are read as well.
  EXPECT_EQ(UnescapeLineText("\\x41\\x7e"), "A~");
  int flowCell = -1;
  std::string status;
  EXPECT_FALSE(ReadKineticStatusLine("Fit OK", flowCell, status));
}

}  // namespace
}  // namespace kelvaris
