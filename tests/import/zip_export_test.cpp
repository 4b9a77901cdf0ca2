/*
 * Tests reading an instrument's zip export built in memory. Sprint and DataText make the
 * Sprint.XML and data.txt members, and the fixture packs them into a fresh archive file each time.
 * ReadArchive then runs ReadZipExport on the bytes through test::ReadWith. The tests check how
 * ROIs and cycles become curves and injection-list entries, how data tokens are cut, and which
 * archives are refused with which message. They also cover the size checks made before reading and
 * the 15-digit number format used for concentrations.
 */
#include "import/zip_export.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "import/format_recognition.h"
#include "model/numbers.h"
#include "test_support.h"
#include "zip_writer.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using Read = test::ReaderResult;

// Runs the reader on archive bytes held in memory; the progress argument of the callback is not
// used.
Read ReadArchive(const std::string& bytes) {
  return test::ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress&) {
    return ReadZipExport(bytes, run, message, nullptr);
  });
}

// An export description of `rois` ROIs ("Spot 1", ...) and cycles of the
// given concentrations (titles "c1", ...). The number of result rows comes
// after the ROI list, where only the element's parent tells it apart from
// a ROI's members.
std::string Sprint(bool overlay, int rois, const std::vector<std::string>& concentrations, int rows) {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Sprint>\n  <Name>Run</Name>\n"
                  "  <AnalysisPhase>" + std::string(overlay ? "Overlay" : "Analysis") + "</AnalysisPhase>\n  <ROIs>\n";
  // Every ROI gets Id i, the same RefROIs list holding RefRoiId 9, and Background false.
  for (int i = 1; i <= rois; ++i)
    s += "    <ROI>\n      <Id>" + std::to_string(i) + "</Id>\n      <Name>Spot " + std::to_string(i) +
         "</Name>\n      <RefROIs><RefRoiId>9</RefRoiId></RefROIs>\n      <Background>false</Background>\n    </ROI>\n";
  s += "  </ROIs>\n  <NrOfResultArr>" + std::to_string(rows) + "</NrOfResultArr>\n  <AnalysisCycles>\n";
  for (std::size_t k = 0; k < concentrations.size(); ++k)
    s += "    <AnalysisCycle><Id>" + std::to_string(k + 1) + "</Id><Concentration>" + concentrations[k] +
         "</Concentration><Title>c" + std::to_string(k + 1) + "</Title></AnalysisCycle>\n";
  return s + "  </AnalysisCycles>\n</Sprint>\n";
}

// data.txt: a header of two tokens per curve, then per row a time and a
// response for each curve (time = row, response = 100 x curve + row).
std::string DataText(int curves, int rows) {
  std::string s;
  // The header line holds no numbers: for two curves it is "Time 0;Response 0;Time 1;Response 1"
  // ended by CR LF.
  for (int c = 0; c < curves; ++c) s += "Time " + std::to_string(c) + ";Response " + std::to_string(c) + (c + 1 < curves ? ";" : "\r\n");
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < curves; ++c)
      s += std::to_string(r) + ";" + std::to_string(100 * c + r) + (c + 1 < curves ? ";" : "\r\n");
  return s;
}

class ZipExport : public ::testing::Test {
 protected:
  // Each call writes a new file (export1.zip, export2.zip and so on) in the test's temporary
  // directory, so the cases of one test do not overwrite each other, and it returns the archive's
  // bytes.
  std::string Archive(const std::vector<std::pair<std::string, std::string>>& members) {
    return test::ZipArchiveBytes(dir.Path() + "/export" + std::to_string(++made) + ".zip", members);
  }
  test::TempDir dir;
  int made = 0;
};

TEST_F(ZipExport, OverlayGivesACurvePerRoiAndCycle) {
  const std::string zip = Archive({{"Sprint.XML", Sprint(true, 4, {"1E-7", "2.5e-8", "0"}, 3)},
                                   {"data.txt", DataText(12, 3)}});
  // Recognition is given only the first 20 bytes of the archive.
  EXPECT_EQ(RecogniseFormat(zip.substr(0, 20)).format, DataFormat::ZipExport);
  Read r = ReadArchive(zip);
  ASSERT_TRUE(r.ok) << r.message.text;
  const TCurveSet& set = r.run.curves;
  // With overlay, 4 ROIs x 3 cycles give 12 curves, each taking its own column pair of the 3 rows.
  ASSERT_EQ(set.CurveCount, 12);
  EXPECT_EQ(set.PointCount[11], 3);
  EXPECT_EQ(set.TimeOf(11)[2], 2.0);
  // Curve 11 at row 2 has time 2 and response 100 x 11 + 2 = 1102.
  EXPECT_EQ(set.ResponseOf(11)[2], 1102.0);
  // Injection and analyte count from one here: the twelfth curve is injection 12 and analyte 12,
  // and it sits on flow cell 1.
  EXPECT_EQ(r.run.info[11].Injection, 12);
  EXPECT_EQ(r.run.info[11].Analyte, 12);
  EXPECT_EQ(r.run.info[11].FlowCell, 1);
  EXPECT_EQ(r.run.info[0].SampleInterval, 1.0);
  EXPECT_EQ(r.run.instrumentKind, Instrument::Other);
  ASSERT_TRUE(r.run.injectionList);
  const InjectionListLayout& l = *r.run.injectionList;
  ASSERT_EQ(l.samples.size(), 12u);
  EXPECT_EQ(l.samples[0], "1E-7");
  // Concentrations come back reformatted, so "2.5e-8" becomes "2.5E-8". Index 4 is the first ROI
  // of the second cycle.
  EXPECT_EQ(l.samples[4], "2.5E-8") << "cycle by cycle, ROI by ROI";
  EXPECT_EQ(l.samples[11], "0");
  EXPECT_EQ(l.analytes[5], 5) << "every injection its own analyte";
  // Index 5 is ROI 2 of cycle 2, so its name joins the ROI's name with the cycle's title in
  // brackets.
  EXPECT_EQ(l.analyteNames[5], "Spot 2(c2)");
}

TEST_F(ZipExport, WithoutOverlayARoiRunsThroughAllCycles) {
  Read r = ReadArchive(Archive({{"Sprint.XML", Sprint(false, 2, {"5e-6", "1e-6"}, 2)}, {"data.txt", DataText(2, 4)}}));
  ASSERT_TRUE(r.ok) << r.message.text;
  // Without overlay there is one curve per ROI, so two column pairs suffice.
  ASSERT_EQ(r.run.curves.CurveCount, 2);
  EXPECT_EQ(r.run.curves.PointCount[1], 4) << "2 result rows x 2 cycles";
  // The fourth point of curve 1 is row 3 of its column pair, giving 100 + 3.
  EXPECT_EQ(r.run.curves.ResponseOf(1)[3], 103.0);
  EXPECT_EQ(r.run.injectionList->samples, (std::vector<std::string>{"5E-6", "5E-6"})) << "the first cycle's";
  EXPECT_EQ(r.run.injectionList->analyteNames, (std::vector<std::string>{"Spot 1", "Spot 2"}));
}

// Tokens end at ";", CR or a zero byte; line feeds vanish inside a token;
// a token keeps 999 characters; a pair that does not read is dropped.
TEST_F(ZipExport, DataTokens) {
  const std::string blanks(998, ' ');
  // Traced: the header is "t;y". Then "1" and "1\n0" (read as 10, ended by CR) make (1, 10). "x"
  // is not a number, so "x;5" is dropped. "3" and 998 blanks plus "78" (1000 characters, ended by
  // the zero byte) make (3, 7) once cut to 999 characters. Finally "4;4;" makes (4, 4).
  const std::string data = std::string("t;y\r\n") + "1;1\n0\r" + "x;5;" + "3;" + blanks + "78" + std::string(1, '\0') +
                           "4;4;";
  // The description states 9 rows, yet only the 3 pairs that read become points.
  Read r = ReadArchive(Archive({{"Sprint.XML", Sprint(false, 1, {"1"}, 9)}, {"data.txt", data}}));
  ASSERT_TRUE(r.ok) << r.message.text;
  const TCurveSet& set = r.run.curves;
  ASSERT_EQ(set.PointCount[0], 3);
  EXPECT_EQ(set.ResponseOf(0)[0], 10.0);
  EXPECT_EQ(set.TimeOf(0)[1], 3.0);
  EXPECT_EQ(set.ResponseOf(0)[1], 7.0) << "cut after 999 characters";
  EXPECT_EQ(set.ResponseOf(0)[2], 4.0);
}

TEST_F(ZipExport, Refusals) {
  // A zip from the test data that has no Sprint.XML member.
  std::ifstream plain(test::DataFile("zip/sprfitting2023_Fitting_Examples.zip"), std::ios::binary);
  std::ostringstream plainBytes;
  plainBytes << plain.rdbuf();
  const std::string good = Archive({{"Sprint.XML", Sprint(true, 1, {"1"}, 2)}, {"data.txt", DataText(1, 2)}});
  // Each case pairs an archive with the exact message it must give. Member names match case by
  // case, so "sprint.xml" is not found. A description with no ROI, or with more curves than the
  // data hold, ends in "Bad allocation request".
  struct Case {
    std::string archive;
    const char* message;
    const char* why;
  } cases[] = {
      {plainBytes.str(), "Could not find Sprint.xml in zip file", "a plain archive"},
      {Archive({{"sprint.xml", Sprint(true, 1, {"1"}, 2)}}), "Could not find Sprint.xml in zip file", "case counts"},
      {Archive({{"Sprint.XML", Sprint(true, 1, {"1"}, 2)}}), "Could not find data.txt in zip file", "no data"},
      {good.substr(0, good.size() - 30), "Could not open data file", "truncated"},
      {"PK\x03\x04\x14 not a zip at all", "Could not open data file", "no archive"},
      {Archive({{"Sprint.XML", Sprint(true, 0, {"1"}, 2)}, {"data.txt", DataText(1, 2)}}), "Bad allocation request",
       "no ROI"},
      {Archive({{"Sprint.XML", Sprint(true, 3, {"1"}, 2)}, {"data.txt", "a;b;c;d\r\n"}}), "Bad allocation request",
       "the data hold fewer curves than described"},
  };
  for (const Case& c : cases) {
    Read r = ReadArchive(c.archive);
    EXPECT_FALSE(r.ok) << c.why;
    EXPECT_EQ(r.message.text, c.message) << c.why;
    // A refused archive leaves no curve set behind.
    EXPECT_FALSE(r.run.curves.Exists());
  }
  Read broken = ReadArchive(Archive({{"Sprint.XML", "<Sprint>\n<Name>x</Nam>\n</Sprint>"}, {"data.txt", ""}}));
  EXPECT_FALSE(broken.ok);
  // The expected text holds a backslash followed by n, not a line break.
  EXPECT_EQ(broken.message.text, "mismatched tag\\n at line 2");
  EXPECT_EQ(broken.message.caption, "File Read Error");
  EXPECT_EQ(broken.message.kind, MessageKind::Warning);
}

// What the archive may stand for is checked before anything is gathered:
// a member that inflates past 16 times the archive (and past 4 MiB), or a
// description of more ROIs than any instrument has, is refused. (A 62.5 KB
// archive once gathered 1.27 GB of pairs before any check.)
TEST_F(ZipExport, WhatAnArchiveMayStandForIsCheckedFirst) {
  // 5 header bytes and 1,300,000 pairs of 4 bytes give 5,200,005 bytes of text that compress into
  // a small archive.
  std::string manyPairs = "t;r\r\n";
  for (int k = 0; k < 1300000; ++k) manyPairs += "0;1;";
  // Builds data for the given number of curves: a header token pair per curve, then a single row
  // holding the pair "0;1" for each curve.
  auto curvesOfOnePair = [](int curves) {
    std::string data;
    for (int k = 0; k < curves; ++k) data += "a;b;";
    for (int k = 0; k < curves; ++k) data += "0;1;";
    return data;
  };
  struct Case {
    std::string sprint, data;
    int curves;  // 0: refused
    const char* why;
  } cases[] = {
      {Sprint(false, 1, {"1"}, 2000000), manyPairs.substr(0, 4 << 20), 1, "4 MiB of text: any archive may hold it"},
      {Sprint(false, 1, {"1"}, 2000000), manyPairs, 0, "5 MB of text in a few kilobytes"},
      {Sprint(true, 9999, {"1"}, 1), curvesOfOnePair(9999), 9999, "9999 ROIs"},
      {Sprint(true, 10000, {"1"}, 1), curvesOfOnePair(10000), 0, "10000 ROIs"},
  };
  // Every archive must stay under 200,000 bytes, so a refusal comes from what the members inflate
  // to or describe, not from the archive's size. The first case keeps 4 << 20 = 4,194,304 bytes,
  // within 4 MiB, while the second inflates past that limit and past 16 times the archive.
  for (const Case& c : cases) {
    const std::string zip = Archive({{"Sprint.XML", c.sprint}, {"data.txt", c.data}});
    ASSERT_LT(zip.size(), 200000u) << c.why;
    Read r = ReadArchive(zip);
    EXPECT_EQ(r.ok, c.curves > 0) << c.why << ": " << r.message.text;
    EXPECT_EQ(r.run.curves.CurveCount, c.curves) << c.why;
    // A refused case must leave no curves and give the allocation message.
    if (c.curves == 0) EXPECT_EQ(r.message.text, "Bad allocation request") << c.why;
  }
}

// Values are formatted with 15 significant digits and the current decimal separator, here a comma.
// Exponent form is used for 1e-7 and 1.5e-6 but not for 1e-5, and for 1e15 but not for the
// fifteen-digit 123456789012345. Exponents carry no plus sign or leading zeros, and trailing zeros
// are dropped.
TEST(ZipExportNumbers, GeneralFormat) {
  ScopedDecimalSeparator comma(',');
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1e-7, "1E-7"},       {2.5e-8, "2,5E-8"}, {1e-5, "0,00001"}, {1.5e-6, "1,5E-6"},
               {150, "150"},         {0.1, "0,1"},       {-2.5, "-2,5"},    {1e15, "1E15"},
               {123456789012345, "123456789012345"}, {1.0 / 3, "0,333333333333333"}, {0, "0"}};
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral15(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace kelvaris
