// --time-limit: the command line presses the progress window's Stop on an
// interval computation that runs longer; what finished is kept and the tool
// says so, in the JSON summary and in the batch table's warnings.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch_runs.h"
#include "cli/cli_runner.h"
#include "cli/results_table.h"
#include "import/file_bytes.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Holds the exit code and both captured streams of one run.
struct Outcome {
  int code = 0;
  std::string out, err;
};

Outcome Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome o;
  o.code = RunCli(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// The interactive analysis with both pages' Intervals buttons, the limit
// (if any) given before them.
std::vector<std::string> WithIntervals(const std::string& run, const std::vector<std::string>& limit) {
  // The vector ends with --json, so a caller that needs other output removes it with pop_back.
  std::vector<std::string> args = test::InteractiveAnalysis(run);
  args.insert(args.end(), limit.begin(), limit.end());
  args.insert(args.end(), {"--click", "IntervalsButton", "--page", "Affinity", "--click", "AffinityIntervalsButton",
                           "--json"});
  return args;
}

// Each search restarts one character past the last hit, so overlapping matches count: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CliTimeLimit, AZeroLimitStopsBothComputationsAndAGenerousOneChangesNothing) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  // The run with no limit is the reference for the other runs.
  const Outcome free = Tool(WithIntervals(run, {}));
  ASSERT_EQ(free.code, 0) << free.err;
  const nlohmann::json unlimited = nlohmann::json::parse(free.out);
  ASSERT_TRUE(unlimited["kinetics"][0].contains("intervals"));
  ASSERT_TRUE(unlimited["affinity"][0].contains("intervals"));

  // A limit of 600 s must give the same parsed summary as no limit, and must add no "stopped" note
  // to err.
  const Outcome generous = Tool(WithIntervals(run, {"--time-limit", "600"}));
  EXPECT_EQ(generous.code, 0);
  EXPECT_EQ(nlohmann::json::parse(generous.out), unlimited);
  EXPECT_EQ(generous.err.find("stopped"), std::string::npos) << generous.err;

  // Stopped before the first refit: no interval finished, so none is held.
  const Outcome stopped = Tool(WithIntervals(run, {"--time-limit", "0"}));
  EXPECT_EQ(stopped.code, 0);
  // Two notes, one from the Kinetics computation and one from the Affinity computation.
  EXPECT_EQ(Occurrences(stopped.err, "intervals stopped after 0 s (--time-limit)"), 2u) << stopped.err;
  const nlohmann::json j = nlohmann::json::parse(stopped.out);
  for (const char* list : {"kinetics", "affinity", "affinity_flow_cells"})
    for (const auto& entry : j[list]) EXPECT_FALSE(entry.contains("intervals")) << list << ": " << entry;
  // Only the intervals are lost. The fitted parameters are the same as in the run with no limit.
  EXPECT_EQ(j["kinetics"][0]["params"], unlimited["kinetics"][0]["params"]) << "the fit stays as it was";
}

// Intervals held but incomplete (here as a method file keeps them) mark
// their entries; complete ones add nothing.
TEST(CliTimeLimit, EntriesOfIncompleteIntervalsSaySo) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = WithIntervals(run, {});
  save.pop_back();  // --json
  // Saving the associated data as text puts the intervals into the method file in a form the test
  // can edit.
  save.insert(save.end(), {"--option", "SaveAssociatedData=on", "--option", "DataAsText=on", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);
  std::string text = ReadFileBytes(method).bytes;
  const std::string head = "Intervals: Kinetics\t";
  const std::size_t at = text.find(head);
  ASSERT_NE(at, std::string::npos) << "the method holds the kinetic intervals";
  // flow cell, lines, then the complete flag
  std::size_t flag = text.find('\t', text.find('\t', at + head.size()) + 1) + 1;
  ASSERT_EQ(text[flag], '1');
  // Rewriting that one character from '1' to '0' gives a method with the same intervals marked
  // incomplete.
  const std::string incomplete = dir.Write("incomplete.kvx", text.replace(flag, 1, "0"));

  // The summaries come from the two method files alone, with nothing computed again.
  const nlohmann::json whole = test::InteractiveSummary({method});
  const nlohmann::json part = test::InteractiveSummary({incomplete});
  for (const nlohmann::json* j : {&whole, &part}) {
    ASSERT_FALSE((*j)["kinetics"].empty());
    for (const char* list : {"kinetics", "affinity", "affinity_flow_cells"})
      for (const auto& entry : (*j)[list]) ASSERT_TRUE(entry.contains("intervals")) << list;
  }
  // The kinetic intervals stay the same. Only the incomplete file adds intervals_complete, set to
  // false, and the complete file leaves the key out.
  for (std::size_t k = 0; k < part["kinetics"].size(); ++k) {
    EXPECT_EQ(part["kinetics"][k]["intervals"], whole["kinetics"][k]["intervals"]);
    EXPECT_EQ(part["kinetics"][k]["intervals_complete"], false);
    EXPECT_FALSE(whole["kinetics"][k].contains("intervals_complete"));
  }
  // The affinity lists never carry the key, in either file.
  for (const nlohmann::json* j : {&whole, &part})
    for (const char* list : {"affinity", "affinity_flow_cells"})
      for (const auto& entry : (*j)[list]) EXPECT_FALSE(entry.contains("intervals_complete")) << list;
}

TEST(CliTimeLimit, TheBatchNamesTheStoppedIntervalsInTheirRows) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(test::BatchRunShape(0)));
  const std::string method = dir.Path() + "/m.kvx";
  std::vector<std::string> save = test::InteractiveAnalysis(run);
  // The method is saved without its associated data, so the batch run has to compute the intervals
  // itself.
  save.insert(save.end(), {"--option", "SaveAssociatedData=off", "--save-method", method});
  ASSERT_EQ(Tool(save).code, 0);
  // Runs the batch with --intervals and any limit, then returns the bytes of the table it writes
  // under that name.
  auto table = [&](const std::string& name, std::vector<std::string> limit) {
    std::vector<std::string> args{"--method", method, run, "--results", dir.Path() + "/" + name, "--intervals"};
    args.insert(args.end(), limit.begin(), limit.end());
    const Outcome o = Tool(args);
    EXPECT_EQ(o.code, 0) << o.err;
    return ReadFileBytes(dir.Path() + "/" + name).bytes;
  };
  const std::string unlimited = table("free.csv", {});
  EXPECT_EQ(table("generous.csv", {"--time-limit", "600"}), unlimited);

  table("stopped.csv", {"--time-limit", "0"});
  std::vector<ResultRow> rows;
  std::string error;
  bool withIntervals = false;
  // withIntervals is an output flag; the test reads it but does not check it.
  ASSERT_TRUE(ReadResultsTable(dir.Path() + "/stopped.csv", rows, error, &withIntervals)) << error;
  ASSERT_EQ(rows.size(), 1u);
  // The fits themselves finish, so the row's status is ok, and the stops appear only among its
  // warnings.
  EXPECT_EQ(rows[0][rcStatus], "ok") << "the fits themselves are whole";
  for (const char* text : {"affinity intervals stopped after 0 s (--time-limit)",
                           "kinetic intervals stopped after 0 s (--time-limit)"})
    EXPECT_NE(rows[0][rcWarnings].find(text), std::string::npos) << rows[0][rcWarnings];
  // The columns after kResultColumns are empty because no interval finished before the zero limit.
  for (std::size_t c = kResultColumns.size(); c < rows[0].size(); ++c) EXPECT_TRUE(rows[0][c].empty()) << c;
  EXPECT_EQ(unlimited.find("stopped"), std::string::npos);
}

TEST(CliTimeLimit, ALimitThatIsNoNumberOfSecondsIsRefused) {
  // Each case pairs an argument list with part of the error text it must print, and every case
  // must end with exit code 2.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--time-limit", "-1"}, "--time-limit takes a number of seconds >= 0, not -1"},
      {{"--time-limit", "10s"}, "--time-limit takes a number of seconds >= 0, not 10s"},
      {{"--time-limit", "nan"}, "--time-limit takes a number of seconds >= 0, not nan"},
      {{"--time-limit"}, "--time-limit needs a value"},
      {{"--method", "m.kvx", "r.txt", "--results", "t.csv", "--time-limit", "5"}, "--time-limit needs --intervals"},
      {{"--method", "m.kvx", "r.txt", "--results", "t.csv", "--intervals", "--time-limit", "inf"},
       "--time-limit takes a number of seconds >= 0"},
  };
  // "inf" is refused even though it reads as a number. Outside batch mode a limit is checked only
  // for its value. In batch mode a limit without --intervals is refused.
  for (const auto& c : cases) {
    const Outcome o = Tool(c.args);
    EXPECT_EQ(o.code, 2) << c.says;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace kelvaris
