// The Result page in method files: its switches and each graph's own
// properties are saved and brought back to the same graphs.
#include <gtest/gtest.h>

#include "analysed_form.h"
#include "app/application.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

struct Session {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form() { return *app.MainForm; }
};

TEST(ResultMethodFile, SwitchesAndPerGraphPropertiesTravelThroughTheMethod) {
  test::TempDir dir;
  Session a;
  TMainForm& f = a.form();
  ASSERT_TRUE(test::LoadAnalysed(f, dir.Write("run.txt", test::IsothermRunText()),
                                 {.samples = test::IsothermSamples(), .bound = test::StageWindow{"15", "25"}}));
  ASSERT_TRUE(f.Pages.UserSelect(pgResult));
  f.ShowConcButton.Click();
  f.ShowAnalyteButton.Click();
  ASSERT_EQ(f.ResultPlots.size(), 4u) << "sensorgrams and bound responses of two flow cells";
  // The second flow cell's bound graph gets a look of its own.
  TPlot& plot = *f.ResultPlots[3];
  ASSERT_TRUE(plot.IsKdPlot());
  TGraphPropData look;
  plot.GetProperties(look);
  look.YTitle = "Bound (RU)";
  look.InsetFlags = kInsetKD;
  plot.SetProperties(look);
  const std::string text = f.MethodText(false, false);
  EXPECT_NE(text.find("ResultGraphs: LATC\n\n"), std::string::npos);
  EXPECT_NE(text.find("ResultProps: 4\n"), std::string::npos);

  Session b;
  const std::string method = dir.Write("run.kvx", text);
  ASSERT_TRUE(b.form().ReadMethodFile(method));
  b.form().RunChain(stRaw);
  EXPECT_EQ(b.form().ResultGraphSwitches, (std::array<bool, 7>{true, true, true, true, false, false, false}));
  EXPECT_TRUE(b.form().ShowAnalyteButton.Checked());
  ASSERT_EQ(b.form().ResultPlots.size(), 4u);
  TGraphPropData back;
  b.form().ResultPlots[3]->GetProperties(back);
  EXPECT_EQ(back.YTitle, "Bound (RU)");
  EXPECT_EQ(back.InsetFlags, kInsetKD);
  TGraphPropData other;
  b.form().ResultPlots[2]->GetProperties(other);
  EXPECT_EQ(other.YTitle, "Response (RU)") << "the other graphs keep the look of their kind";
  // Saved again, the method reads the same.
  EXPECT_EQ(b.form().MethodText(false, false).substr(text.find("ResultGraphs")),
            text.substr(text.find("ResultGraphs")));
}

}  // namespace
}  // namespace kelvaris
