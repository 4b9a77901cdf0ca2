/*
 * Tests the reader of XML result documents. It covers the numbered names of a run's documents,
 * base64 float32 arrays, a real two-document run, and synthetic documents in the older DataPoint
 * dialect. It also covers the sample entries built from each step's CommonData, refused documents,
 * and how missing or repeating numbers bound a run. ReadFrom passes ReadXmlResultFiles through the
 * shared harness, while Step and Document build documents in memory.
 */
#include "import/xml_result_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <numeric>

#include "import/format_recognition.h"
#include "test_support.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using Read = test::ReaderResult;

// The default source reads from disk, and tests swap in lambdas to control which names exist.
Read ReadFrom(const std::string& path, const FileSource& files = &ReadSourceFile) {
  return test::ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress& progress) {
    return ReadXmlResultFiles(path, files, run, message, progress);
  });
}

// A result document of the older dialect: each step lists its points as
// DataPoint elements; `common` goes into the step's CommonData.
std::string Step(const std::string& type, const std::string& common, const std::vector<std::pair<double, double>>& points) {
  // Each point becomes one DataPoint. std::to_string prints six decimals, so time 3 appears as
  // "3.000000".
  std::string s = "<Step><StepType>" + type + "</StepType><CommonData>" + common + "</CommonData>";
  for (const auto& [t, y] : points)
    s += "<DataPoint><SensorTime>" + std::to_string(t) + "</SensorTime><nshift>" + std::to_string(y) +
         "</nshift></DataPoint>";
  return s + "</Step>";
}

// By default the UTF-8 byte-order mark EF BB BF comes first.
std::string Document(const std::string& steps, bool byteOrderMark = true) {
  return std::string(byteOrderMark ? "\xEF\xBB\xBF" : "") +
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExperimentResults><ExperimentInfo/>"
         "<KineticsData>" + steps + "</KineticsData></ExperimentResults>\n";
}

// Only the digits between the last "_" and the following "." of the file name are replaced. They
// keep their width, so 3 in a width of 2 gives "03" and 12 in a width of 1 keeps only "1".
TEST(XmlResultFiles, NumberedFileNames) {
  struct Case {
    const char* path;
    int n;
    const char* expected;
    const char* why;
  } cases[] = {
      {"Run_07.xml", 12, "Run_12.xml", "same width"},
      {"/data/Run_07.xml", 3, "/data/Run_03.xml", "leading zeros"},
      {"Run_7.xml", 12, "Run_1.xml", "only the first digits fit"},
      {"a_b/Run.xml", 2, "a_b/Run.xml", "a folder is never numbered"},
      {"Run_.xml", 2, "Run_.xml", "nothing between _ and ."},
      {"Run.xml", 2, "Run.xml", "no _"},
      {"x.y_01", 2, "x.y_01", "the _ after the ."},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedFileName(c.path, c.n), c.expected) << c.why;
}

// Sixteen base64 characters make twelve bytes, or three float32 values.
TEST(XmlResultFiles, Base64Float32) {
  double out[4] = {};
  // 1.0f, 2.0f, -0.5f as little-endian bytes.
  EXPECT_EQ(DecodeFloat32Base64("AACAPwAAAEAAAAC/", out, 4), 3u);
  EXPECT_EQ(out[0], 1.0);
  EXPECT_EQ(out[1], 2.0);
  EXPECT_EQ(out[2], -0.5);
  // Whitespace and line breaks are skipped, and "=" padding ends the data.
  EXPECT_EQ(DecodeFloat32Base64("AACA\r\nPwAA AEA=", out, 4), 2u) << "line breaks and padding";
  // Ten characters make seven bytes, which is one whole value plus three leftover bytes that are
  // dropped.
  EXPECT_EQ(DecodeFloat32Base64("AACAPwAAAE", out, 4), 1u) << "a value cut short is dropped";
  // Decoding stops at "<", so the six characters before it give four bytes, or one value.
  EXPECT_EQ(DecodeFloat32Base64("AACAPw<AAAAEA", out, 4), 1u) << "a foreign character ends the text";
  out[1] = 7;
  // The return value counts every value decoded, here 2, while writes stop at the given room of 1.
  EXPECT_EQ(DecodeFloat32Base64("AACAPwAAAEA=", out, 1), 2u) << "counts beyond the room";
  EXPECT_EQ(out[1], 7.0) << "but writes nothing there";
}

// Both documents of a real run: one curve each, every step's base64 arrays
// in order. The expected values come from an independent decoding of the
// arrays (python: base64 + struct '<f').
TEST(XmlResultFiles, RealDocumentsLoadAsTwoCurves) {
  // Recognition works from the first 20 characters even when no byte-order mark precedes the XML
  // declaration.
  EXPECT_EQ(RecogniseFormat(Document("", false).substr(0, 20)).format, DataFormat::XmlResult)
      << "no byte-order mark";
  // Selecting the second numbered document loads the whole run from its first document on, giving
  // one curve per document.
  Read r = ReadFrom(test::DataFile("xml/230309_002.frd"));
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, 2);
  struct Expected {
    double responseSum;
    double response[6];
  } expected[2] = {
      {89253.16955760561, {0.0, -0.16436767578125, -0.42823532223701477, 0.8338407874107361, 2.141160249710083,
                           1.0631588697433472}},
      {87519.30229623226, {0.0, -0.14722484350204468, -0.3756927251815796, 0.844097912311554, 2.0540428161621094,
                           1.1259708404541016}},
  };
  // These are sampled indexes including the first and the last, 51149 = 51150 − 1.
  const int at[6] = {0, 1, 124, 125, 20000, 51149};
  const double times[6] = {0.0, 0.19900000095367432, 24.799999237060547, 25.0, 3999.981689453125, 10229.7548828125};
  for (int c = 0; c < 2; ++c) {
    const TCurveSet& set = r.run.curves;
    ASSERT_EQ(set.PointCount[c], 51150);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(set.TimeOf(c)[at[k]], times[k]) << c << " " << at[k];
      EXPECT_EQ(set.ResponseOf(c)[at[k]], expected[c].response[k]) << c << " " << at[k];
    }
    const double* y = set.ResponseOf(c);
    const double* t = set.TimeOf(c);
    // The sums cover every point, so any lost or reordered base64 block would shift them.
    EXPECT_NEAR(std::accumulate(y, y + 51150, 0.0), expected[c].responseSum, 1e-6);
    EXPECT_NEAR(std::accumulate(t, t + 51150, 0.0), 261626074.5638422, 1e-3);
    // Each document is one injection, numbered in document order.
    EXPECT_EQ(r.run.info[c].Injection, c + 1);
    EXPECT_EQ(r.run.info[c].FlowCell, 1);
    // The interval matches the step between the first two times, 0.199 s.
    EXPECT_NEAR(r.run.info[c].SampleInterval, 0.199, 1e-6);
  }
  // Nine association steps each; the last one names the injection's sample.
  // Their "Concentration" is 130 (69.2) in "µg/ml" with "MolarConcentration"
  // -1 and no molecular weight: a mass per volume, never nM.
  ASSERT_EQ(r.run.sampleEntries.size(), 18u);
  // Entries 0 to 8 come from the first document and 9 to 17 from the second, so indexes 8 and 17
  // are each document's last association step.
  EXPECT_EQ(r.run.sampleEntries[8].injection, 1);
  EXPECT_EQ(r.run.sampleEntries[8].name, "wt dtt 2.5 mM");
  EXPECT_EQ(r.run.sampleEntries[8].concentration, "130ug/ml");
  EXPECT_EQ(r.run.sampleEntries[8].molecularWeight, "0");
  EXPECT_EQ(r.run.sampleEntries[17].injection, 2);
  EXPECT_EQ(r.run.sampleEntries[17].concentration, "69.2ug/ml");
  EXPECT_EQ(r.run.layoutRows, 6);
  EXPECT_EQ(r.progress, (std::vector<int>{1, 6, 10}));
}

TEST(XmlResultFiles, DataPointDocumentsAndTheirSamples) {
  // TempDir gives a real folder, so here the default disk source resolves the numbered neighbours.
  test::TempDir dir;
  const std::string assoc25nM = Step("ASSOC", "<SampleID>Lysozyme</SampleID><MolarConcentration>25</MolarConcentration>"
                                              "<MolarConcUnits>nM</MolarConcUnits>",
                                     {{3, 30}, {4, 40}});
  // Document 1 has a three-point baseline followed by a two-point association step, five points in
  // one curve.
  dir.Write("Run_01.xml", Document(Step("BASELINE", "", {{0, 1}, {1, 2}, {2, 3}}) + assoc25nM));
  // Concentrations of -1 are none; only "Concentration" itself, not
  // "ConcentrationUnits", counts; the micro sign in UTF-8 means u.
  dir.Write("Run_02.xml",
            Document(Step("ASSOCIATION", "<Concentration>-1</Concentration><MolarConcentration>-1.0</MolarConcentration>",
                          {{0, 5}, {1, 6}}) +
                     Step("ASSOC", "<SampleID>B</SampleID><Concentration>7</Concentration><ConcentrationUnits>x"
                                   "</ConcentrationUnits><MolarConcUnits>\xC2\xB5M</MolarConcUnits>",
                          {})));
  // Selecting document 2 also loads document 1 before it.
  Read r = ReadFrom(dir.Path() + "/Run_02.xml");
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, 2);
  // The capacity is the longest curve, document 1's five points.
  EXPECT_EQ(r.run.curves.Capacity, 5);
  EXPECT_EQ(r.run.curves.PointCount[0], 5) << "baseline and association steps form one curve";
  EXPECT_EQ(r.run.curves.TimeOf(0)[3], 3.0);
  EXPECT_EQ(r.run.curves.ResponseOf(0)[4], 40.0);
  EXPECT_EQ(r.run.curves.PointCount[1], 2);
  EXPECT_EQ(r.run.info[0].SampleInterval, 1.0);
  ASSERT_EQ(r.run.sampleEntries.size(), 3u);
  // The baseline step yields no entry. The step without a SampleID gets the name "Analyte1", and
  // its −1 concentrations give "0.0". The empty ASSOC step with no points still yields an entry.
  const EnteredSample expected[] = {{1, "Lysozyme", "0", "25n"}, {2, "Analyte1", "0", "0.0"}, {2, "B", "0", "7u"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.run.sampleEntries[i].injection, expected[i].injection);
    EXPECT_EQ(r.run.sampleEntries[i].name, expected[i].name);
    EXPECT_EQ(r.run.sampleEntries[i].molecularWeight, "0");
    EXPECT_EQ(r.run.sampleEntries[i].concentration, expected[i].concentration) << i;
  }
}

// What a step's CommonData makes of its sample: the concentration keeps the
// unit "ConcentrationUnits" gives it, a mass per volume comes with the
// document's molecular weight (in kDa there; g/mol in the analyte table).
TEST(XmlResultFiles, ConcentrationsKeepTheirUnits) {
  // Each case is one ASSOC step of two points in a single document, read straight through
  // ReadXmlResultFile.
  const struct {
    const char* common;
    const char* concentration;
    const char* molecularWeight;
    const char* reason;
  } cases[] = {
      {"<Concentration>130</Concentration><ConcentrationUnits>\xC2\xB5g/ml</ConcentrationUnits>"
       "<MolarConcentration>-1</MolarConcentration><MolarConcUnits>nM</MolarConcUnits><MolecularWeight>-1</MolecularWeight>",
       "130ug/ml", "0", "today's documents: a mass, no MW; the molar unit names no value"},
      {"<Concentration>130</Concentration><ConcentrationUnits>\xC2\xB5g/ml</ConcentrationUnits>"
       "<MolarConcentration>-1</MolarConcentration><MolarConcUnits>nM</MolarConcUnits><MolecularWeight>150</MolecularWeight>",
       "130ug/ml", "150000", "150 kDa is 150000 g/mol"},
      {"<Concentration>12</Concentration><ConcentrationUnits>\xC2\xB5g/ml</ConcentrationUnits>"
       "<MolarConcentration>12000</MolarConcentration><MolarConcUnits>nM</MolarConcUnits>",
       "12ug/ml", "0", "the mass as given, not a molar value made without an MW"},
      {"<Concentration>2.5</Concentration><ConcentrationUnits>mg/mL</ConcentrationUnits>", "2.5mg/mL", "0",
       "other mass units and cases"},
      {"<Concentration>50</Concentration><ConcentrationUnits>nM</ConcentrationUnits><MolarConcUnits>nM</MolarConcUnits>",
       "50n", "0", "a molar ConcentrationUnits gives its letter"},
      {"<MolarConcentration>25</MolarConcentration><MolarConcUnits>nM</MolarConcUnits>", "25n", "0",
       "without ConcentrationUnits as before"},
  };
  std::string steps;
  for (const auto& c : cases) steps += Step("ASSOC", c.common, {{0, 1}, {1, 2}});
  const std::string document = Document(steps);
  std::vector<double> time(20), response(20);
  std::vector<EnteredSample> samples;
  // Six steps of two points each give 12 points, all within the room of 20.
  ASSERT_EQ(ReadXmlResultFile(document, 1, response.data(), time.data(), 20, samples), 12);
  ASSERT_EQ(samples.size(), std::size(cases));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    EXPECT_EQ(samples[i].concentration, cases[i].concentration) << cases[i].reason;
    EXPECT_EQ(samples[i].molecularWeight, cases[i].molecularWeight) << cases[i].reason;
  }
}

// Arrays that disagree: a step has as many points as both arrays hold and
// both declare.
TEST(XmlResultFiles, ArraysOfDifferentLengths) {
  // Three values in sixteen characters. The second step's Y array holds two values, as at the
  // Base64Float32 test.
  const std::string three = "AACAPwAAAEAAAEBA";  // 1, 2, 3
  const std::string doc = Document(
      "<Step><AssayXData Points=\"3\">" + three + "</AssayXData><AssayYData Points=\"2\">" + three +
          "</AssayYData></Step>"
          "<Step><AssayXData Points=\"9\">" + three + "</AssayXData><AssayYData>AACAPwAAAEA=</AssayYData></Step>",
      false);
  // The first step has X declaring 3 and Y declaring 2, so it gives 2 points. The second has X
  // declaring 9 with three values and Y holding two, so it also gives 2, for 4 in all.
  EXPECT_EQ(CountXmlDataPoints(doc), 4);
  double t[4] = {}, y[4] = {};
  std::vector<EnteredSample> samples;
  // Steps are written one after another, so the second step's points land at indexes 2 and 3.
  ASSERT_EQ(ReadXmlResultFile(doc, 1, y, t, 4, samples), 4);
  EXPECT_EQ(t[2], 1.0) << "the second step starts after the first one's two points";
  EXPECT_EQ(y[3], 2.0);
  double small[2] = {};
  // The same small buffer serves as both response and time, and only two points are written.
  EXPECT_EQ(ReadXmlResultFile(doc, 1, small, small, 2, samples), 2) << "never past the capacity";
}

TEST(XmlResultFiles, RefusedRuns) {
  test::TempDir dir;
  // A document of one point, a document cut 30 bytes short through its closing tags, and a
  // document with another root element are all refused with the same message and caption.
  const std::string twoPoints = Document(Step("X", "", {{0, 1}, {1, 2}}));
  dir.Write("Few_01.xml", Document(Step("X", "", {{0, 1}})));
  dir.Write("Bad_01.xml", twoPoints.substr(0, twoPoints.size() - 30));
  dir.Write("Other_01.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?><Results><KineticsData/></Results>");
  for (const char* name : {"Few_01.xml", "Bad_01.xml", "Other_01.xml"}) {
    Read r = ReadFrom(dir.Path() + "/" + name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.message.text, "Could not find data") << name;
    EXPECT_EQ(r.message.caption, "File Read Error");
    EXPECT_FALSE(r.run.curves.Exists());
  }
}

// A name without a number loads the selected document alone; numbers that
// run past their width stop where the names repeat.
TEST(XmlResultFiles, NamesThatRepeatEndTheRun) {
  const std::string doc = Document(Step("X", "", {{0, 1}, {1, 2}}));
  int asked = 0;
  // Every name resolves to the same document, so only the name logic can end the run.
  const FileSource everything = [&](const std::string&) {
    ++asked;
    return SourcedFile{true, true, doc};
  };
  Read plain = ReadFrom("Run.xml", everything);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.run.curves.CurveCount, 1);
  // The width is one digit, so after 9 the number 10 maps back to "Run_1.xml". That repeat ends
  // the run at nine curves.
  Read narrow = ReadFrom("Run_5.xml", everything);
  ASSERT_TRUE(narrow.ok);
  EXPECT_EQ(narrow.run.curves.CurveCount, 9);
  // The count of lookups stays small, so repeating names end the search rather than each being
  // tried.
  EXPECT_LT(asked, 40);
}

// A set missing documents before the selected one loads the documents
// present, in number order, and names the missing ones; after the selected
// document the run ends at the first one missing, as it always has.
TEST(XmlResultFiles, DocumentsMissingBeforeTheSelectedOne) {
  test::TempDir dir;
  std::ifstream in(test::DataFile("xml/230309_002.frd"), std::ios::binary);
  const std::string real{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The folder holds only the second document of the real run, which the reader finds missing its
  // first.
  dir.Write("230309_002.frd", real);
  Read r = ReadFrom(dir.Path() + "/230309_002.frd");
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, 1);
  ASSERT_EQ(r.run.curves.PointCount[0], 51150);
  const double* y = r.run.curves.ResponseOf(0);
  EXPECT_NEAR(std::accumulate(y, y + 51150, 0.0), 87519.30229623226, 1e-6) << "the second document's curve";
  // Injections are numbered among the documents loaded, so the sole curve is injection 1.
  EXPECT_EQ(r.run.info[0].Injection, 1);
  EXPECT_EQ(r.notices, std::vector<std::string>{
                           "File Read Warning: Documents of this run are missing: 230309_001.frd.\n"
                           "The documents present were loaded."});

  const std::string doc = Document(Step("X", "", {{0, 1}, {1, 2}}));
  // Numbers 1, 3 and 6 are missing. After selecting 5 the run stops at missing 6, and after
  // selecting 2 it stops at missing 3.
  for (const char* name : {"Run_02.xml", "Run_04.xml", "Run_05.xml", "Run_07.xml"}) dir.Write(name, doc);
  struct Case {
    const char* selected;
    int curves;
    std::vector<std::string> notices;
  } cases[] = {
      {"Run_05.xml", 3, {"File Read Warning: Documents of this run are missing: Run_01.xml, Run_03.xml.\n"
                         "The documents present were loaded."}},
      {"Run_07.xml", 4, {"File Read Warning: Documents of this run are missing: Run_01.xml, Run_03.xml, Run_06.xml.\n"
                         "The documents present were loaded."}},
      {"Run_02.xml", 1, {"File Read Warning: Documents of this run are missing: Run_01.xml.\n"
                         "The documents present were loaded."}},
  };
  for (const Case& c : cases) {
    Read run = ReadFrom(dir.Path() + "/" + c.selected);
    ASSERT_TRUE(run.ok) << c.selected;
    EXPECT_EQ(run.run.curves.CurveCount, c.curves) << c.selected;
    EXPECT_EQ(run.notices, c.notices) << c.selected;
  }
}

// A large number in the selected name looks back a bounded way only.
TEST(XmlResultFiles, ALargeNumberLooksBackABoundedWay) {
  const std::string doc = Document(Step("X", "", {{0, 1}, {1, 2}}));
  int asked = 0;
  // Only the selected name exists, so every look back finds a gap.
  const FileSource onlySelected = [&](const std::string& name) {
    ++asked;
    return name == "Run_000900000.xml" ? SourcedFile{true, true, doc} : SourcedFile{};
  };
  Read r = ReadFrom("Run_000900000.xml", onlySelected);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.run.curves.CurveCount, 1);
  // 999 numbers before it, the selected document, the one after it, and
  // the selected document once more to read it.
  EXPECT_LE(asked, 1002);
  // 999 numbers are missing before the selected one. The notice names the first ones, from 899001,
  // and sums up the other 989 in a single phrase.
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_NE(r.notices[0].find("Run_000899001.xml, "), std::string::npos) << r.notices[0];
  EXPECT_NE(r.notices[0].find(" and 989 more."), std::string::npos) << r.notices[0];
}

}  // namespace
}  // namespace kelvaris
