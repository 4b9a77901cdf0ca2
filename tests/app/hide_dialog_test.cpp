/*
 * Tests the hide dialog's list of curve groups. BuildHideList reads a HideListSource and fills a
 * checked list with one item per group, written "(visible/total)label", for the grouping chosen in
 * ListByGroup. Ticking an item passes that group's curve indices to OnApplyItem and rewrites its
 * count, and HideListBoxDrawItem draws the label on the left and the count on the right. Layout
 * builds a small set of curves and a sample table shared by the tests.
 */
#include "app/hide_dialog.h"

#include <gtest/gtest.h>

#include "model/flags.h"
#include "platform/headless_window_system.h"
#include "platform/recording_canvas.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {
namespace {

TEST(HideList, DistinctValuesComeLargestFirstWhateverTheirOrder) {
  const std::vector<double> values = {1e-7, 0, 1e-6, -2, 1e-7, -1, 0, 1e-6};
  // Repeats are dropped and the values come largest first, so the negative values follow zero.
  EXPECT_EQ(DistinctDescending(values), (std::vector<double>{1e-6, 1e-7, 0, -1, -2}));
  EXPECT_TRUE(DistinctDescending({}).empty());
}

// Four raw curves: injections 1, 1, 2, 3 on flow cells 2, 4, 2, 4; curve 3
// hidden. The sample table has one column of three rows, the third blocked.
struct Layout {
  HeadlessWindowSystem ws;
  TKelvarisGrid grid{"SampleGrid", ws};
  TCurveSet raw;
  std::vector<TCurveInfo> info;
  Layout() {
    raw.Allocate(4, 1);
    // Curve index 3, the fourth curve, starts hidden, which gives the 0 visible counts below.
    raw.CurveFlags[3] |= cfHiddenInjection;
    const int injection[] = {1, 1, 2, 3}, flowCell[] = {2, 4, 2, 4};
    for (int c = 0; c < 4; ++c) {
      TCurveInfo i;
      i.Injection = injection[c];
      i.FlowCell = flowCell[c];
      // Curve 0 alone has analyte 2, so Drug 1 has three curves, one of them hidden.
      i.Analyte = c == 0 ? 2 : 1;
      info.push_back(i);
    }
    grid.SetColCount(2);
    grid.SetRowCount(4);
    grid.SetCell(1, 0, "A");
    for (int r = 1; r <= 3; ++r) grid.SetCell(0, r, std::to_string(r));
    grid.SetCell(1, 1, "10nM");
    grid.SetCell(1, 2, "0");
    // Row 3 stands for injection 3, and blocking it removes that injection from the injection
    // list.
    grid.SetBlocked(1, 3, true);
  }
  HideListSource Source() {
    HideListSource s;
    s.raw = &raw;
    s.info = &info;
    s.sampleGrid = &grid;
    s.analyteCount = 2;
    s.analyteName = [](int a) { return "Drug " + std::to_string(a); };
    s.flowCellName = [](int f) { return "Fc " + std::to_string(f); };
    // Injection 1 gets 1e-8, shown as "10.0nM". Every other injection gets 0, so the zero group
    // holds curves 2 and 3.
    s.concentrationOf = [](int injection) { return injection == 1 ? 1e-8 : 0.0; };
    return s;
  }
};

TEST(HideList, EveryModeGroupsTheCurvesAndCountsTheVisibleOnes) {
  Layout l;
  THideDialog dialog;
  const struct {
    int mode;
    std::vector<std::string> texts;
  } cases[] = {
      {hmAnalyte, {"(2/3)Drug 1", "(1/1)Drug 2"}},
      // Flow cells 1 and 3 carry no curve and get no item.
      {hmFlowCell, {"(2/2)Fc 2", "(1/2)Fc 4"}},
      // The blocked cell gets no item.
      {hmInjection, {"(2/2)Inj A1  [10nM]", "(1/1)Inj A2  [0]"}},
      {hmCurve, {"(1/1)Curve 1", "(1/1)Curve 2", "(1/1)Curve 3", "(0/1)Curve 4"}},
      {hmConcentration, {"(2/2)10.0nM", "(1/2)0"}},
  };
  for (const auto& c : cases) {
    dialog.ListByGroup.SetItemIndex(c.mode);
    dialog.BuildHideList(l.Source());
    EXPECT_EQ(dialog.HideListBox.Items(), c.texts) << c.mode;
    for (int k = 0; k < dialog.HideListBox.Count(); ++k)
      EXPECT_EQ(dialog.HideListBox.Checked(k), c.texts[static_cast<std::size_t>(k)][1] != '0') << c.mode << k;
  }
}

TEST(HideList, ATickAppliesItsGroupAndRewritesItsCount) {
  Layout l;
  THideDialog dialog;
  std::vector<std::pair<std::vector<int>, bool>> applied;
  dialog.OnApplyItem = [&](const HideListItem& item, bool visible) { applied.emplace_back(item.curves, visible); };
  dialog.ListByGroup.SetItemIndex(hmFlowCell);
  dialog.BuildHideList(l.Source());
  dialog.HideListBox.UserSetChecked(1, false);
  ASSERT_EQ(applied.size(), 1u);
  // Fc 4 holds curves 1 and 3. Unticking hides both, and ticking it again shows both, including
  // curve 3, which started hidden.
  EXPECT_EQ(applied[0], std::make_pair(std::vector<int>{1, 3}, false));
  EXPECT_EQ(dialog.HideListBox.Items()[1], "(0/2)Fc 4");
  dialog.HideListBox.UserSetChecked(1, true);
  EXPECT_EQ(dialog.HideListBox.Items()[1], "(2/2)Fc 4");

  // An analyte without curves cannot be ticked on: left ticked, it would
  // take the next click meant for another item.
  dialog.ListByGroup.SetItemIndex(hmAnalyte);
  HideListSource source = l.Source();
  source.analyteCount = 3;
  dialog.BuildHideList(source);
  ASSERT_EQ(dialog.HideListBox.Items()[2], "(0/0)Drug 3");
  applied.clear();
  dialog.HideListBox.UserSetChecked(2, true);
  // The tick on the empty item still reached OnApplyItem, which is why the untick below is the
  // second entry.
  EXPECT_FALSE(dialog.HideListBox.Checked(2));
  dialog.HideListBox.UserSetChecked(1, false);
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[1], std::make_pair(std::vector<int>{0}, false));
}

// The label from the left, the count ending 2 pixels past the right edge.
TEST(HideList, AnItemIsDrawnLabelLeftAndCountRight) {
  Layout l;
  THideDialog dialog;
  dialog.ListByGroup.SetItemIndex(hmCurve);
  dialog.BuildHideList(l.Source());
  RecordingCanvas canvas(200, 40);
  // The rectangle starts at x 10 and ends at 150, and item 3 is the hidden Curve 4.
  dialog.HideListBoxDrawItem(canvas, 3, Rect{10, 20, 150, 36}, false);
  const auto texts = canvas.CallsOf(DrawOp::TextOut);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Curve 4");
  EXPECT_EQ(texts[0].rect.left, 12);
  EXPECT_EQ(texts[1].text, "(0/1) ");
  // The count, with a trailing space, is right-aligned so that it ends at 152, two pixels past the
  // rectangle's right edge of 150.
  EXPECT_EQ(texts[1].rect.left, 152 - canvas.TextWidth("(0/1) "));
}

}  // namespace
}  // namespace kelvaris
