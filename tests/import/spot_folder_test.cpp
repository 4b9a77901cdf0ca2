/*
 * Tests the reader that turns a spot folder into curves, using a spot file, a comments file of
 * injection times and numbered kinetics data files. ReadFolder serves these files from an
 * in-memory map through a FileSource that also records every path asked for, in order. The tests
 * check how the injection log is parsed, how data rows are cut into cycles at the injections,
 * which numbered data files are looked up, and the message and empty curve set left by each
 * failure.
 */
#include "import/spot_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "model/numbers.h"
#include "reader_results.h"

namespace kelvaris {
namespace {

using Folder = std::map<std::string, std::string>;

// Adds the lookup order to the shared reader result, so a test can check the last path the reader
// tried.
struct Read : test::ReaderResult {
  std::vector<std::string> asked;  // the paths the reader asked for, in order
};

// Reads a folder held in memory; a file named with "!" in front exists but
// cannot be opened.
Read ReadFolder(const Folder& folder) {
  std::vector<std::string> asked;
  // The lambda appends to the local vector while the reader runs, so it is moved into the result
  // only after ReadWith has returned.
  const FileSource files = [&](const std::string& path) {
    asked.push_back(path);
    SourcedFile f;
    // A "!" entry sets only exists. If there is no plain entry, the file counts as present but
    // unreadable. A plain entry at the next step overwrites the whole SourcedFile.
    if (folder.count("!" + path)) f.exists = true;
    const auto it = folder.find(path);
    if (it != folder.end()) f = {true, true, it->second};
    return f;
  };
  Read r{test::ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress& progress) {
    return ReadSpotFolder("run/Spot file.txt", files, run, message, progress);
  })};
  r.asked = std::move(asked);
  return r;
}

// A header row, then spots 1 to 3 with ligands A, B, A and CRLF endings. The stray "x" after spot
// 1 never becomes a ligand name.
constexpr char kSpots[] = "Spot number\tLigand\r\n1\tA\tx\r\n2\tB\r\n3\tA\r\n";
// The Baseline line carries no injection. The two injections fall at 0:10:00 = 600 s and 0:30:00 =
// 1800 s.
constexpr char kComments[] =
    "0:09:00 Baseline\n"
    "0:10:00 Valve in Injection (Lysozyme 10uM)\n"
    "0:30:00 Valve in Injection (Lysozyme 2.5uM)\n";

TEST(SpotFolder, InjectionLog) {
  const InjectionLog log = ReadInjectionLog(
      "0:10:00 Valve in Injection (Lysozyme 10uM)\r\n"
      "1:00:05 Valve in Injection (Beta 1nM)\n"
      "note\n"
      "1:10:00 Valve in Injection (alpha 2)\n"
      "1:20:00 Valve in Injection (Alpha)\n"
      "2:00:00 Valve in Injection\n");
  // Six lines give five records because "note" has no time and is skipped.
  ASSERT_EQ(log.records.size(), 5u);
  EXPECT_EQ(log.records[0].time, 600.0);
  EXPECT_EQ(log.records[0].name, "Lysozyme");
  EXPECT_EQ(log.records[0].concentration, "10uM");
  // 1:00:05 is 3600 + 0 + 5 = 3605 seconds.
  EXPECT_EQ(log.records[1].time, 3605.0);
  EXPECT_EQ(log.records[3].concentration, "") << "without a space the whole text is the name";
  EXPECT_EQ(log.names, (std::vector<std::string>{"alpha", "Beta", "Lysozyme"})) << "sorted without case, Alpha ignored";
  EXPECT_EQ(log.records[1].analyte, 1);
  EXPECT_EQ(log.records[2].analyte, 0);
  // Record 3 is "Alpha", which maps to index 0 ("alpha") in the sorted name list.
  EXPECT_EQ(log.records[3].analyte, 0) << "found without regard to case";
  EXPECT_EQ(log.records[4].analyte, -1) << "no name";
}

// Injections at 600 s and 1800 s cut one data file running from 0 to 40
// minutes into two cycles, times relative to their injection.
TEST(SpotFolder, CyclesCutAtTheInjections) {
  // The comma separator applies both to reading "20,5" and to the sample text "2,5uM" checked
  // below.
  ScopedDecimalSeparator comma(',');
  Read r = ReadFolder({{"run/Spot file.txt", kSpots},
                       {"run/Kinetics_comments.txt", kComments},
                       {"run/KineticsData1.txt", "0\t1\t2\t3\r\n10\t\t5\t6\n20,5\t7\t8\t9\t99\n30\t11\t12\t13\n"
                                                 "x\n40\t14\t15\t16\n"}});
  ASSERT_TRUE(r.ok) << r.message.text;
  const TCurveSet& set = r.run.curves;
  ASSERT_EQ(set.CurveCount, 6) << "2 cycles x 3 spots";
  EXPECT_EQ(set.Capacity, 3);
  EXPECT_EQ(set.PointCount[0], 2) << "spot 1 has no value at 10 minutes";
  // Data times are minutes relative to the injection. Row 0 gives 0 − 600 = −600 s, and row 20,5
  // gives 1230 − 600 = 630 s.
  EXPECT_EQ(set.TimeOf(0)[0], -600.0);
  EXPECT_EQ(set.TimeOf(0)[1], 630.0) << "a comma as decimal separator";
  EXPECT_EQ(set.ResponseOf(0)[1], 7.0);
  EXPECT_EQ(set.PointCount[1], 3);
  EXPECT_EQ(set.TimeOf(1)[1], 0.0);
  ASSERT_EQ(set.PointCount[3], 2);
  // The 30-minute row is 1800 s, the second injection, so it opens cycle 2 at time 0.
  EXPECT_EQ(set.TimeOf(3)[0], 0.0);
  EXPECT_EQ(set.TimeOf(4)[1], 600.0);
  EXPECT_EQ(set.ResponseOf(5)[1], 16.0);
  // Curves run cycle by cycle and then spot by spot. Ligand A gives flow cell 1 and B gives flow
  // cell 2.
  const int injection[6] = {1, 1, 1, 2, 2, 2};
  const int flowCell[6] = {1, 2, 1, 1, 2, 1};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(r.run.info[c].Injection, injection[c]) << c;
    EXPECT_EQ(r.run.info[c].FlowCell, flowCell[c]) << c;
  }
  EXPECT_TRUE(r.run.rebuildsLigands);
  EXPECT_EQ(r.run.ligandNames, (std::vector<std::string>{"Ligand", "A", "B"}));
  ASSERT_TRUE(r.run.injectionList);
  EXPECT_EQ(r.run.injectionList->samples, (std::vector<std::string>{"10uM", "2,5uM"}));
  EXPECT_EQ(r.run.injectionList->analytes, (std::vector<int>{0, 0}));
  EXPECT_EQ(r.run.injectionList->analyteNames, (std::vector<std::string>{"Lysozyme"}));
  EXPECT_EQ(r.progress, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Data files 1 to 4 are all looked for; 5 and later only after their
// predecessor. Every file ends its cycle.
TEST(SpotFolder, WhichDataFilesAreRead) {
  // There is a single injection at 0 s, so every cycle boundary here comes from the end of a data
  // file.
  const Folder base = {{"run/Spot file.txt", kSpots}, {"run/Kinetics_comments.txt", "0:00:00 Valve in Injection (A 1)\n"}};
  Folder gaps = base;
  gaps["run/KineticsData2.txt"] = "0\t1\t2\t3\n1\t1\t2\t3\n";
  gaps["run/KineticsData5.txt"] = "0\t1\t2\t3\n";
  Read r = ReadFolder(gaps);
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.run.curves.CurveCount, 3) << "file 5 is not read without file 4";
  EXPECT_EQ(r.run.curves.PointCount[0], 2);

  Folder chain = gaps;
  chain["run/KineticsData4.txt"] = "0\t1\t2\t3\n";
  chain["run/KineticsData6.txt"] = "0\t1\t2\t3\n";
  // File 3 holds no row, so it adds no cycle and the chain goes on to files 4 to 6.
  chain["run/KineticsData3.txt"] = "\n";
  r = ReadFolder(chain);
  ASSERT_TRUE(r.ok) << r.message.text;
  EXPECT_EQ(r.run.curves.CurveCount, 12) << "files 2, 4, 5 and 6: a cycle each; file 3 has no row";
  EXPECT_EQ(r.run.info[11].Injection, 4);
  // After file 6 the reader asks for file 7, finds nothing and stops.
  EXPECT_EQ(r.asked.back(), "run/KineticsData7.txt");
}

TEST(SpotFolder, Failures) {
  const Folder good = {{"run/Spot file.txt", kSpots},
                       {"run/Kinetics_comments.txt", kComments},
                       {"run/KineticsData1.txt", "0\t1\t2\t3\n"}};
  // Each case changes one entry of the good folder, where a null content erases it. A "!" entry
  // leaves data file 3 present but unopenable. A folder without data file 1 or a spot file with
  // only a spot 0 is refused at allocation.
  struct Case {
    const char* file;
    const char* content;  // null: the file is missing
    const char* message;
  } cases[] = {
      {"run/Spot file.txt", nullptr, "Could not open spot file"},
      {"run/Spot file.txt", "Spot number\tLigand", "No data in spot file"},
      {"run/Kinetics_comments.txt", nullptr, "Could not open comments file"},
      {"run/Kinetics_comments.txt", "0:10:00 Valve in Injection\n0:20:00 Valve in Injection (A 1)\n",
       "Analyte name mismatch"},
      {"!run/KineticsData3.txt", "", "Could not open kinetics data file"},
      {"run/KineticsData1.txt", nullptr, "Bad allocation request"},
      {"run/Spot file.txt", "Spot number\n0\tA\n", "Bad allocation request"},
  };
  for (const Case& c : cases) {
    Folder folder = good;
    if (c.content)
      folder[c.file] = c.content;
    else
      folder.erase(c.file);
    Read r = ReadFolder(folder);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.message.text, c.message);
    EXPECT_FALSE(r.run.curves.Exists());
  }
}

}  // namespace
}  // namespace kelvaris
