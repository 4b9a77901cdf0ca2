// The later kinetic models chosen in the model list, saved in a method and
// loaded on another computer: the same file again and the same records.
#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "platform/headless_window_system.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

struct Session {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  bool Load(const std::string& path) {
    e().Busy = true;
    const bool ok = form().Load({.paths = {path}}).loaded;
    if (e().DataLoaded) form().RunChain(stRaw);
    e().Busy = false;
    return ok;
  }
};

// The text part without its time stamp line.
std::string TextPartWithoutStamp(const std::string& method) {
  const std::string text = method.substr(0, method.find("Input bin 1:\n"));
  const std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
  return text.substr(0, first + 1) + text.substr(second + 1);
}

TEST(BindingModelMethod, EachLaterModelSavesAndLoadsBackEqual) {
  test::TempDir dir;
  const std::string run = dir.Write("run.txt", synth::HeaderlessText(synth::RunShape{}));
  const char* cells[] = {"1000nM", "500nM", "250nM", "125nM", "62.5nM", "31.25nM", "15.625nM", "0"};
  for (int model = kmHeterogeneous; model <= kmDrift; ++model) {
    SCOPED_TRACE(model);
    Session a;
    TMainForm& f = a.form();
    ASSERT_TRUE(a.Load(run));
    for (int row = 1; row <= 8; ++row) ASSERT_TRUE(test::TypeIntoCell(f.SampleGrid, 1, row, cells[row - 1]));
    ASSERT_TRUE(f.Pages.UserSelect(pgKinetics));
    f.KinModelBox.UserSelect(model);
    f.StartKinBox.UserSetText("20");
    f.EndKinBox.UserSetText("80");
    a.ws.FireAllTimers();
    ASSERT_EQ(a.e().Ligands[1].Model, model);
    for (CheckBox* b : {&f.NoKinButton, &f.KinkdButton, &f.KinkakdButton, &f.KinkmkakdButton})
      EXPECT_FALSE(b->Checked()) << "no button stands for model " << model;
    // A value of each later slot the fit would not leave as it is.
    TCurveKinetics& r = a.e().Kinetics[0];
    ASSERT_EQ(r.model, model);
    r.slot[ksKa2].value = 1.25e-3, r.slot[ksKd2].value = 3.5e-3, r.slot[ksRmax2].value = 7.75,
    r.slot[ksDrift].value = -0.0625;
    r.slot[ksKd2].fit = 0, r.slot[ksKd2].fitSetByUser = 1;
    f.ShowKineticsPage();  // the residuals at these values, as the loaded method computes them

    const std::string first = f.MethodText(true, false);
    for (const char* name : {"\nKinKa2: 0 ", "\nKinKd2: 0 ", "\nKinRmax2: 0 ", "\nKinDrift: 0 "})
      EXPECT_NE(first.find(name), std::string::npos) << name;
    Session b;
    ASSERT_TRUE(b.Load(dir.Write("m.kvx", first)));
    EXPECT_EQ(TextPartWithoutStamp(b.form().MethodText(true, false)), TextPartWithoutStamp(first));
    EXPECT_EQ(b.e().Ligands[1].Model, model);
    ASSERT_TRUE(b.form().Pages.UserSelect(pgKinetics));
    EXPECT_EQ(b.form().KinModelBox.ItemIndex(), model);
    const TCurveKinetics& back = b.e().Kinetics[0];
    EXPECT_EQ(back.model, model);
    for (int slot = 0; slot < kKineticSlots; ++slot) {
      EXPECT_EQ(back.slot[slot].value, r.slot[slot].value) << slot;
      EXPECT_EQ(back.slot[slot].fit, r.slot[slot].fit) << slot;
      EXPECT_EQ(back.slot[slot].linked, r.slot[slot].linked) << slot;
      EXPECT_EQ(back.slot[slot].linkTarget, r.slot[slot].linkTarget) << slot;
    }
  }
}

// A method of the first models keeps the lines it always had.
TEST(BindingModelMethod, AFirstModelWritesNoLaterSlot) {
  test::TempDir dir;
  Session a;
  ASSERT_TRUE(a.Load(dir.Write("run.txt", synth::HeaderlessText(synth::RunShape{}))));
  ASSERT_TRUE(test::TypeIntoCell(a.form().SampleGrid, 1, 1, "1uM"));
  ASSERT_TRUE(a.form().Pages.UserSelect(pgKinetics));
  a.form().KinModelBox.UserSelect(kmOneToOne);
  a.ws.FireAllTimers();
  EXPECT_TRUE(a.form().KinkakdButton.Checked());
  const std::string text = a.form().MethodText(true, false);
  EXPECT_NE(text.find("\nKinA0: 0 "), std::string::npos);
  for (const char* name : {"KinKa2", "KinKd2", "KinRmax2", "KinDrift"}) EXPECT_EQ(text.find(name), std::string::npos);
}

}  // namespace
}  // namespace kelvaris
