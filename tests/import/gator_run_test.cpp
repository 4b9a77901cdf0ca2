#include "import/gator_run.h"

#include <gtest/gtest.h>

#include <map>

#include "import/file_bytes.h"
#include "import/format_recognition.h"
#include "import/gator_run_files.h"
#include "reader_results.h"
#include "test_support.h"

namespace kelvaris {
namespace {

using Read = test::ReaderResult;

// The first assay's channels 1 and 2 of a real run, with its INI files.
const char* const kRunFiles[] = {"Assay_1_Channel1.csv", "Assay_1_Channel2.csv", "ExperimentStep.ini", "Setting.ini",
                                 "Assay.asy"};

std::string RealFile(const std::string& name) { return ReadFileBytes(test::DataFile("gator/" + name)).bytes; }

// A run folder held in memory, "/run/<name>".
using Folder = std::map<std::string, std::string>;

Folder RealFolder() {
  Folder f;
  for (const char* name : kRunFiles) f[name] = RealFile(name);
  return f;
}

Read ReadFolder(const Folder& folder, const std::string& selected) {
  const FileSource files = [&folder](const std::string& path) {
    SourcedFile out;
    if (path.rfind("/run/", 0) != 0) return out;
    const auto it = folder.find(path.substr(5));
    if (it == folder.end()) return out;
    return SourcedFile{true, true, it->second};
  };
  return test::ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress& progress) {
    return ReadGatorRun("/run/" + selected, files, run, message, progress);
  });
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct CurveEnds {
  int points;
  double firstTime, firstResponse, lastTime, lastResponse;
};

void ExpectCurve(const RawRun& run, int c, const CurveEnds& e) {
  const int n = run.curves.PointCount[c];
  ASSERT_EQ(n, e.points) << "curve " << c;
  EXPECT_EQ(run.curves.TimeOf(c)[0], e.firstTime) << c;
  EXPECT_EQ(run.curves.ResponseOf(c)[0], e.firstResponse) << c;
  EXPECT_EQ(run.curves.TimeOf(c)[n - 1], e.lastTime) << c;
  EXPECT_EQ(run.curves.ResponseOf(c)[n - 1], e.lastResponse) << c;
}

// Every file of the run, and its folder, loads the whole run: a curve per
// channel for the association at 164 s and the dissociation after it, from
// the baseline at 104 s to 764 s. The numbers come from an independent
// reading of the files (tools/gator_reference.py): 6601 readings in the
// window; wells 49 and 50 hold EGFR at 100 and 50 nM (17 and 8.5 ug/ml,
// 170 kDa); the channels were loaded from column 2 (Cetuximab); the plate
// was at 30 deg C. The steps name assays 2 to 4 too, whose files are not
// copied.
TEST(GatorRun, AnyFileOfTheRunLoadsItsCycles) {
  const std::string folder = test::DataFile("gator");
  for (const std::string& path : {folder + "/Assay_1_Channel2.csv", folder + "/ExperimentStep.ini",
                                  folder + "/Setting.ini", folder + "/Assay.asy", folder, folder + "/"}) {
    SCOPED_TRACE(path);
    const FileBytes head = ReadFileHead(path, 20);
    if (head.opened) {
      EXPECT_EQ(RecogniseFormat(head.bytes).format, DataFormat::GatorRun);
    }
    Read r = head.opened ? test::ReadAs(DataFormat::GatorRun, "", ReaderOptions{1, path})
                         : test::ReadWith([&](RawRun& run, ReadMessage& m, const ReadProgress& p) {
                             return ReadGatorRun(path, &ReadSourceFile, run, m, p);
                           });
    ASSERT_TRUE(r.ok) << r.message.text;
    ASSERT_EQ(r.run.curves.CurveCount, 2);
    ExpectCurve(r.run, 0, {6601, 104, 2.062746, 764, 3.141832});
    ExpectCurve(r.run, 1, {6601, 104, 2.109879, 764, 3.016213});
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(r.run.info[c].FlowCell, c + 1);
      EXPECT_EQ(r.run.info[c].Injection, c + 1);
      EXPECT_EQ(r.run.info[c].InjectionTime, 164);
      EXPECT_FALSE(r.run.info[c].AutoInjection) << "the steps give the injection";
      EXPECT_NEAR(r.run.info[c].SampleInterval, 0.1, 1e-9);
    }
    ASSERT_EQ(r.run.sampleEntries.size(), 2u);
    EXPECT_EQ(r.run.sampleEntries[0].injection, 1);
    EXPECT_EQ(r.run.sampleEntries[0].name, "EGFR");
    EXPECT_EQ(r.run.sampleEntries[0].concentration, "100n");
    EXPECT_EQ(r.run.sampleEntries[1].injection, 2);
    EXPECT_EQ(r.run.sampleEntries[1].concentration, "50n");
    EXPECT_TRUE(r.run.NamesSamples());
    EXPECT_EQ(r.run.temperature, 30.0);
    EXPECT_EQ(r.run.layoutRows, 2) << "a row per channel, a column per cycle";
    EXPECT_EQ(r.run.highestFlowCell, 2);
    EXPECT_EQ(r.run.ligandNames, (std::vector<std::string>{"", "Cetuximab", "Cetuximab"}));
    EXPECT_EQ(r.notices, (std::vector<std::string>{
                             "Partial run: The run's steps name assays 2, 3, 4 too, but their channel files are not "
                             "beside the others; loaded assay 1."}));
    EXPECT_EQ(r.progress.back(), 10);
  }
}

// Cycles as the steps make them: the baseline just before an association
// opens its window, the dissociation just after it closes it; the loading
// step names the ligand's column.
TEST(GatorRun, CyclesFollowTheSteps) {
  struct Case {
    const char* ini;
    std::vector<GatorCycle> cycles;  // assay, sample and ligand column, start, begin, end, end
    const char* why;
  } cases[] = {
      {"[Experiment1]\nStep1=0,0,60,0\nStep2=1,60,104,1\nStep3=5,104,164,0\nStep4=6,164,464,2\nStep5=7,464,764,3\n",
       {{1, 6, 1, 104, 164, 464, 764}}, "the instrument's assay"},
      {"[Experiment2]\r\nStep2=6,10,20,2\r\nStep1=0,0,10,0\r\n", {{2, 6, -1, 0, 10, 20, 20}},
       "steps in number order, no dissociation, no loading"},
      {"[Experiment1]\nStep1=0,0,10,0\nStep2=6,12,20,2\nStep3=7,20,30,3\nStep4=6,30,40,2\n",
       {{1, 6, -1, 12, 12, 20, 30}, {1, 6, -1, 30, 30, 40, 40}},
       "a baseline that ends before the association is not its; two cycles"},
      {"[Experiment1]\nStep1=6,20,10,2\nStep2=x,0,10,2\nStep3=6,0,10\n[Other]\nStep1=6,0,10,2\n", {},
       "an end before the begin, a column that is no number, three fields, another section"},
  };
  for (const Case& c : cases) {
    const std::vector<GatorCycle> got = GatorCycles(ReadGatorSteps(c.ini));
    ASSERT_EQ(got.size(), c.cycles.size()) << c.why;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const GatorCycle& e = c.cycles[i];
      EXPECT_EQ(std::tie(got[i].assay, got[i].sampleColumn, got[i].ligandColumn),
                std::tie(e.assay, e.sampleColumn, e.ligandColumn))
          << c.why;
      EXPECT_EQ(std::vector<double>({got[i].start, got[i].injectionBegin, got[i].injectionEnd, got[i].end}),
                std::vector<double>({e.start, e.injectionBegin, e.injectionEnd, e.end}))
          << c.why;
    }
  }
}

// A well's molar concentration with its unit where the plate gives both,
// else its mass per volume with the sample's MW in g/mol.
TEST(GatorRun, SamplesAreMolarWhereThePlateSaysSo) {
  struct Case {
    const char* from;
    const char* to;
    const char* concentration;
    const char* molecularWeight;
  } cases[] = {
      {"MolarConcentrationUnit=NM", "MolarConcentrationUnit=UM", "100u", "0"},
      {"MolarConcentrationUnit=NM", "", "17ug/ml", "170000"},
      {"Well49=1,17,170,100,,EGFR", "Well49=1,17,170,-1,,EGFR", "17ug/ml", "170000"},
      {"Well49=1,17,170,100,,EGFR", "Well49=1,17,-1,-1,,EGFR", "17ug/ml", "0"},
      {"Well49=1,17,170,100,,EGFR", "Well49=1,0,170,0,,EGFR", "0", "0"},
      {"Well49=1,17,170,100,,EGFR", "Well49=1,-1,-1,-1,,EGFR", "", "0"},
  };
  for (const Case& c : cases) {
    Folder f = RealFolder();
    f["Setting.ini"] = Replaced(f["Setting.ini"], c.from, c.to);
    Read r = ReadFolder(f, "Setting.ini");
    ASSERT_TRUE(r.ok) << r.message.text;
    ASSERT_FALSE(r.run.sampleEntries.empty());
    EXPECT_EQ(r.run.sampleEntries[0].name, "EGFR") << c.to;
    EXPECT_EQ(r.run.sampleEntries[0].concentration, c.concentration) << c.to;
    EXPECT_EQ(r.run.sampleEntries[0].molecularWeight, c.molecularWeight) << c.to;
  }
}

// A channel CSV without its run: the whole recording, one flow cell, no
// samples (7641 readings, 0 to 764 s, by the independent reading).
TEST(GatorRun, ALoneChannelCsvLoadsOnItsOwn) {
  Folder f;
  f["Assay_1_Channel1.csv"] = RealFile("Assay_1_Channel1.csv");
  Read r = ReadFolder(f, "Assay_1_Channel1.csv");
  ASSERT_TRUE(r.ok) << r.message.text;
  ASSERT_EQ(r.run.curves.CurveCount, 1);
  ExpectCurve(r.run, 0, {7641, 0, 0, 764, 3.141832});
  EXPECT_EQ(r.run.info[0].FlowCell, 1);
  EXPECT_EQ(r.run.info[0].Injection, 1);
  EXPECT_TRUE(r.run.info[0].AutoInjection);
  EXPECT_FALSE(r.run.NamesSamples());
  EXPECT_FALSE(r.run.temperature);
}

// Files that are not what their names say are refused with the reason,
// before any curve is made.
TEST(GatorRun, DamagedRunsAreRefusedWithTheirReason) {
  const std::string csv = RealFile("Assay_1_Channel1.csv");
  // In the middle of line 3826, after its third value begins.
  const std::size_t cut = csv.find('\n', csv.size() / 2) + 20;
  const std::string evenHeader = Replaced(csv, ",Temperature", "");
  struct Case {
    std::vector<std::pair<std::string, std::string>> changes;  // file, content ("" removes it)
    std::string selected;
    std::string message;
  } cases[] = {
      {{{"Assay_1_Channel1.csv", evenHeader}}, "ExperimentStep.ini",
       "Assay_1_Channel1.csv is not a channel recording of a bio-layer interferometry run.\nIts column line is not "
       "the instrument's (FinalValue,Time,SMax,TMax,TMin,TMaxX,TMinX,DarkValue,CCValue,CCValueAverage,BigTMax,"
       "BigTMaxX,Temperature)."},
      {{{"Assay_1_Channel2.csv", csv.substr(0, cut)}}, "Assay_1_Channel1.csv",
       "Assay_1_Channel2.csv is not a channel recording of a bio-layer interferometry run.\nThe row at line 3826 is "
       "not a whole reading (3 values; a reading holds 16): the file is cut short or damaged."},
      {{{"Assay_2_Channel1.csv", csv}}, "Setting.ini",
       "The run's file Assay_2_Channel2.csv is missing: the run records channel 2 in its other assays."},
      {{{"ExperimentStep.ini", "[Experiment1]\nStep1=6,800,900,2\n"}}, "Assay.asy",
       "Assay_1_Channel1.csv holds no readings of the association at 800 s that the run's steps name."},
      {{{"ExperimentStep.ini", "[Experiment1]\nStep1=6,0,60,0\n"}}, "Assay.asy",
       "The run's steps (ExperimentStep.ini) name no association for the assays beside them."},
      {{{"ExperimentStep.ini", "[Experiment5]\nStep1=6,0,60,2\n"}}, "Assay.asy",
       "None of the assays the run's steps (ExperimentStep.ini) name has its channel files (Assay_N_ChannelK.csv) "
       "beside them."},
      {{{"ExperimentStep.ini", ""}}, "Setting.ini",
       "The run's steps (ExperimentStep.ini) are not beside this file, or cannot be read."},
      {{{"ExperimentStep.ini", ""}, {"Assay_1_Channel1.csv", evenHeader}}, "Assay_1_Channel1.csv",
       "Assay_1_Channel1.csv is not a channel recording of a bio-layer interferometry run.\nIts column line is not "
       "the instrument's (FinalValue,Time,SMax,TMax,TMin,TMaxX,TMinX,DarkValue,CCValue,CCValueAverage,BigTMax,"
       "BigTMaxX,Temperature)."},
  };
  for (const Case& c : cases) {
    Folder f = RealFolder();
    for (const auto& [name, content] : c.changes)
      if (content.empty()) f.erase(name); else f[name] = content;
    Read r = ReadFolder(f, c.selected);
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_EQ(r.message.text, c.message);
    EXPECT_EQ(r.message.caption, "File Read Error");
    EXPECT_EQ(r.message.kind, MessageKind::Warning);
    EXPECT_FALSE(r.run.curves.Exists()) << c.message;
  }
}

// Any cut or changed file of the run ends in a run whose curves fit their
// room, or in a message.
TEST(GatorRun, CutOrChangedFilesEndInARunOrAMessage) {
  const Folder real = RealFolder();
  for (const char* name : kRunFiles) {
    const std::string& bytes = real.at(name);
    for (int part = 0; part <= 12; ++part) {
      const std::size_t at = bytes.size() * static_cast<std::size_t>(part) / 12;
      for (const std::string& changed :
           {bytes.substr(0, at), at < bytes.size() ? std::string(bytes).replace(at, 1, ",") : bytes,
            at < bytes.size() ? std::string(bytes).replace(at, 1, "\n-1e308,") : bytes}) {
        Folder f = real;
        f[name] = changed;
        Read r = ReadFolder(f, "Setting.ini");
        SCOPED_TRACE(std::string(name) + " at " + std::to_string(at));
        if (!r.ok) {
          EXPECT_FALSE(r.message.text.empty());
          continue;
        }
        for (int c = 0; c < r.run.curves.CurveCount; ++c) {
          EXPECT_GE(r.run.curves.PointCount[c], 2);
          EXPECT_LE(r.run.curves.PointCount[c], r.run.curves.Capacity);
        }
      }
    }
  }
}

// The instrument's readings under another column line (thirteen names, rows
// of sixteen values) are no pair-column text either: the headed reader,
// which takes such a file by its first bytes, refuses it when its rows are
// wider than its column line.
TEST(GatorRun, RawReadingsUnderOtherNamesAreNotPairText) {
  const std::string csv = RealFile("Assay_1_Channel1.csv");
  for (const std::string& header : {std::string("Value,Time,SMax,TMax,TMin,TMaxX"),
                                    std::string("Value,Time,SMax,TMax,TMin,TMaxX,TMinX,DarkValue,CCValue,"
                                                "CCValueAverage,BigTMax,BigTMaxX,Temperature,X")}) {
    const std::string text = header + csv.substr(csv.find('\r'));
    const DataFormat format = RecogniseFormat(text.substr(0, 20)).format;
    ASSERT_EQ(format, DataFormat::HeadedPairText) << header;
    Read r = test::ReadAs(format, text);
    EXPECT_FALSE(r.ok) << header;
    EXPECT_NE(r.message.text.find("the rows hold 16 values, but the column line names"), std::string::npos)
        << r.message.text;
    EXPECT_FALSE(r.run.curves.Exists());
  }
}

}  // namespace
}  // namespace kelvaris
