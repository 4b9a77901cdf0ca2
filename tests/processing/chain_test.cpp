/*
 * Checks three parts of the processing chain. First, which existing stage feeds a given stage, and
 * which one feeds its graph. Second, how SanitizedWindow fits typed start, stop and optional third
 * boxes into the data range 0 to 100. Third, that a burst of ScheduleRecompute calls collapses
 * into one chain run, starting at the lowest stage asked for, 2 s after the last edit.
 */
#include <gtest/gtest.h>

#include "app/application.h"
#include "model/experiment.h"
#include "platform/headless_window_system.h"
#include "processing/stage_window.h"
#include "test_support.h"

namespace kelvaris {
namespace {

TEST(Chain, SourceStagesFollowTheStagesThatExist) {
  TExperiment e;
  auto have = [&](std::initializer_list<int> stages) {
    // Freeing from stRaw before allocating means each call leaves exactly the listed stages, with
    // nothing kept from the call before.
    e.FreeStages(stRaw);
    for (int s : stages) ASSERT_TRUE(e.AllocateStage(s, 1, 2));
  };
  have({stRaw, stData});
  EXPECT_EQ(e.FindSourceStage(9), stData) << "no stage on";
  EXPECT_EQ(e.FindDisplaySource(9), stRaw) << "the Data stage has no graph page";
  have({stRaw, stData, stZero, stAlign});
  EXPECT_EQ(e.FindSourceStage(stAlign), stZero);
  have({stRaw, stData, stZero, stCrop, stAlign});
  EXPECT_EQ(e.FindSourceStage(stAlign), stCrop);
  have({stRaw, stData, stScale});
  EXPECT_EQ(e.FindSourceStage(9), stScale);
  EXPECT_EQ(e.FindDisplaySource(9), stRaw);
  // A stage of zero or below has no source and yields 0.
  EXPECT_EQ(e.FindSourceStage(0), 0);
  EXPECT_EQ(e.FindSourceStage(-3), 0);
}

TEST(Chain, SanitizedWindows) {
  struct Case {
    bool set;
    const char *start, *stop, *third;  // third null: no third box
    double wantStart, wantStop, wantThird;
  } cases[] = {
      {false, "", "", "", 25, 50, 75},          // the middle of the data
      {true, "-20", "8", nullptr, 5, 10, 15},   // start before the data
      {true, "", "", "", 0, 100, 100},          // empty boxes: the data range, third kept
      {true, "200", "300", "", 85, 90, 100},     // everything after the data
      {true, "10", "120", "", 10, 90, 100},      // stop after the data
      {true, "10", "-5", "", 5, 10, 100},        // stop before the data
      {true, "10", "20", "150", 10, 20, 95},    // third after the data
      {true, "10", "20", "-1", 5, 10, 15},     // and start and stop make room     // third before the data
  };
  for (const Case& c : cases) {
    // The view lives in a local so that its address can be passed, and stays valid during the
    // call.
    const std::string_view third = c.third ? c.third : "";
    // A null pointer tells SanitizedWindow that there is no third box, so w.third is checked only
    // when c.third is set.
    const StageWindow w = SanitizedWindow(0, 100, c.set, c.start, c.stop, c.third ? &third : nullptr);
    EXPECT_DOUBLE_EQ(w.start, c.wantStart) << c.start << " " << c.stop;
    EXPECT_DOUBLE_EQ(w.stop, c.wantStop) << c.start << " " << c.stop;
    if (c.third) {
      EXPECT_DOUBLE_EQ(w.third, c.wantThird) << c.start << " " << c.stop;
    }
  }
}

TEST(Chain, ABurstOfEditsRunsTheChainOnceFromTheLowestStage) {
  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app(ws, {}, "");
  TMainForm& form = *app.MainForm;
  ASSERT_TRUE(form.Load({.paths = {dir.Write("run.txt", "0\t1\t0\t2\n1\t2\t1\t3\n2\t3\t2\t4\n")}}).loaded);
  form.RunChain(stRaw);
  // The ProcessMessages call count serves as a counter of chain runs, with the first explicit run
  // as the baseline.
  const int runs = ws.ProcessMessagesCalls();
  form.ScheduleRecompute(3);
  ws.AdvanceMs(1500);
  // These edits come 1500 ms after the first, so the 2 s wait restarts, and PendingStage keeps the
  // lowest stage of 3, 2 and 5.
  form.ScheduleRecompute(2);
  form.ScheduleRecompute(5);
  ws.AdvanceMs(1999);
  EXPECT_EQ(ws.ProcessMessagesCalls(), runs) << "still within 2 s of the last edit";
  EXPECT_EQ(form.Experiment.PendingStage, 2);
  // This reaches exactly 2000 ms after the last edit, the moment the single run fires and clears
  // the pending stage.
  ws.AdvanceMs(1);
  EXPECT_EQ(ws.ProcessMessagesCalls(), runs + 1);
  EXPECT_EQ(form.Experiment.PendingStage, kNoStage);
  ws.AdvanceMs(10000);
  EXPECT_EQ(ws.ProcessMessagesCalls(), runs + 1) << "one run only";
}

}  // namespace
}  // namespace kelvaris
