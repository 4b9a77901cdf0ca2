#include "methodfile/method_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "methodfile/method_text.h"
#include "test_support.h"

namespace kelvaris {
namespace {

TEST(MethodKeyTest, ALineFindsTheLongestKeyItBeginsWith) {
  struct Case {
    const char* line;
    const char* key;  // nullptr: no key
  } cases[] = {
      {"DMSOSource: standards.txt", "DMSOSource"}, {"DMSO: 1\t2\tlinear", "DMSO"},
      {"FitOptions: 0 0 1", "FitOptions"},         {"FitControl2: 1e-2", "FitControl2"},
      {"Fit2: Rmax 1.000 (F)", "Fit"},             {"Stock concentration: 1", "Stock conc"},
      {"Inj end: 30", "Inj end"},                  {"Injection: 30", nullptr},
      {"RowCount: 12", "RowCount"},                {"Rows: 12", "Rows"},
      {"KinKa: 0 1 0 0 1 0 0 0 x", "KinKa"},       {"Kinetics: 1 2 0 0 0", "Kinetics"},
      {"KinStatus: 1 Fit OK", "KinStatus"},        {"LigMW: 1 x", "LigMW"},
      {"Compounds: 2", "Compounds"},               {"Analytes: 2", "Analytes"},
  };
  for (const Case& c : cases) {
    const MethodKeyEntry* entry = FindMethodKey(c.line);
    if (!c.key) {
      EXPECT_EQ(entry, nullptr) << c.line;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.line;
    EXPECT_STREQ(entry->key, c.key) << c.line;
  }
}

// Every setting line of the kept methods, read into the structure and
// written from it, is the line it was: key, number format and what
// follows it.
TEST(MethodSettingsTest, EverySettingLineOfTheKeptMethodsIsWrittenAsItWasRead) {
  int lines = 0;
  for (const char* name : {"methods/demo_text.kvx", "methods/escaped_text.kvx", "methods/stages_bin.kvx",
                           "methods/kinetics_bin.kvx"}) {
    std::ifstream in(test::DataFile(name), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string text = MethodTextPart(bytes);
    MethodSettings read;
    read.textEscapes = text.find(std::string(kTextEscapesKey) + ": 1\n") != std::string::npos;
    MethodScanner s(text);
    std::string_view line;
    s.ReadLine(line);
    s.ReadLine(line);
    while (s.ReadLine(line)) {
      const MethodKeyEntry* entry = FindMethodKey(line);
      if (!entry || entry->type == MethodValueType::Section) continue;
      SCOPED_TRACE(std::string(name) + ": " + std::string(line));
      MethodSettings one;
      one.textEscapes = read.textEscapes;
      ASSERT_TRUE(ReadMethodSetting(*entry, line, MethodValue(line), 200, one));
      std::string out;
      MethodTextWriter w(out);
      w.SetEscapes(one.textEscapes);
      WriteMethodSetting(w, *entry, one);
      const std::string expected = std::string(entry->before) + std::string(line) + "\n";
      EXPECT_EQ(out.substr(0, expected.size()), expected);
      // What follows the line in the file is what the writer adds after it.
      EXPECT_EQ(text.compare(s.Position() - 1, out.size() - expected.size() + 1, out, expected.size() - 1), 0);
      ++lines;
    }
  }
  EXPECT_GT(lines, 20);
}

// The instrument and the blank mode are named in the file; a name read
// gives its kind, whose number the older files and the JSON summary keep,
// and the kind writes the name again.
TEST(MethodSettingsTest, InstrumentAndBlankLinesNameTheirKinds) {
  struct Case {
    const char* line;
    std::optional<Instrument> instrument;
    std::optional<BlankMode> blank;
    int number;
    const char* written;  // "": the line is not written again
  } cases[] = {
      {"Instrument: S51", Instrument::S51, {}, 1, "\nInstrument: S51\n"},
      {"Instrument: T100", Instrument::T100, {}, 2, "\nInstrument: T100\n"},
      {"Instrument: GENOPTICS", Instrument::Genoptics, {}, 3, "\nInstrument: GENOPTICS\n"},
      {"Instrument: T200", Instrument::T200, {}, 4, "\nInstrument: T200\n"},
      {"Instrument: X100", Instrument::Other, {}, 0, ""},
      {"Blank: Closest", {}, BlankMode::Closest, 1, "Blank: Closest\n"},
      {"Blank: Average", {}, BlankMode::Average, 2, "Blank: Average\n"},
      {"Blank: Average compound", {}, BlankMode::Compound, 3, "Blank: Average compound\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const MethodKeyEntry* entry = FindMethodKey(c.line);
    ASSERT_NE(entry, nullptr);
    MethodSettings read;
    ASSERT_TRUE(ReadMethodSetting(*entry, c.line, MethodValue(c.line), 200, read));
    EXPECT_EQ(read.instrumentKind, c.instrument);
    EXPECT_EQ(read.blankMode, c.blank);
    EXPECT_EQ(c.instrument ? static_cast<int>(*c.instrument) : static_cast<int>(*c.blank), c.number);
    std::string out;
    MethodTextWriter w(out);
    WriteMethodSetting(w, *entry, read);
    EXPECT_EQ(out, c.written);
  }
}

// The flow cells' delays a data file stated: read and written again
// exactly; a line with anything out of place is passed over, so that the
// reference is then subtracted without delays rather than with wrong ones.
TEST(MethodSettingsTest, DelaysLinesReadBackExactlyAndRefuseWhatIsOutOfPlace) {
  struct Case {
    const char* line;
    std::map<int, double> delays;  // empty: refused
    const char* written;
  } cases[] = {
      {"Delays: 4 0.096", {{4, 0.096}}, "Delays: 4 0.096\n\n"},
      {"Delays: 2 0.96 3 5.52\t4 6.48", {{2, 0.96}, {3, 5.52}, {4, 6.48}}, "Delays: 2 0.96 3 5.52 4 6.48\n\n"},
      {"Delays: 4", {}, ""},
      {"Delays: 4 0.1 5", {}, ""},
      {"Delays: 0 0.1", {}, ""},
      {"Delays: 4 11", {}, ""},
      {"Delays: 4 nan", {}, ""},
      {"Delays: 4x 0.1", {}, ""},
      {"Delays:", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const MethodKeyEntry* entry = FindMethodKey(c.line);
    ASSERT_NE(entry, nullptr);
    MethodSettings read;
    const bool taken = ReadMethodSetting(*entry, c.line, MethodValue(c.line), 200, read);
    EXPECT_EQ(taken, !c.delays.empty());
    EXPECT_EQ(read.flowCellDelays.value_or(std::map<int, double>{}), c.delays);
    std::string out;
    MethodTextWriter w(out);
    WriteMethodSetting(w, *entry, read);
    EXPECT_EQ(out, c.written);
  }
}

}  // namespace
}  // namespace kelvaris
