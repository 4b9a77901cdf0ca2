// Mass concentrations (ug/ml) without a molecular weight: the fits run in
// g/L and every KD and ka says so; an MW typed on the Compnd page makes the
// concentrations molar and the results follow without a new fit.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "analysed_form.h"
#include "analysis/display_units.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_texts.h"
#include "app/application.h"
#include "model/numbers.h"
#include "synthetic_run.h"
#include "platform/headless_window_system.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// The generated 1:1 run (ka 1e4 1/(M s), kd 1e-3 1/s, Rmax 50 RU, 1000 nM
// halved seven times and a blank) of an analyte of 100000 g/mol: 1000 nM is
// 1e-6 mol/L * 1e5 g/mol = 0.1 g/L = 100 ug/ml. In g/L ka is 1e4 / 1e5 =
// 0.1 L/(g s) and KD = kd / ka = 0.01 g/L = 10 ug/ml (all by hand).
constexpr double kMw = 1e5;

// A program with the run loaded, its cells typed in ug/ml (or in nM) and
// the 1:1 model fitted from 20 to 80 s.
struct Analysis {
  Analysis() {
    test::LetFitWindowsRun(ws, app);
  }
  explicit Analysis(bool mass) : Analysis() {
    const synth::RunShape shape;
    std::vector<std::string> cells;
    for (int k = 0; k + 1 < shape.curves; ++k) {
      // 100, 50, ..., 1.5625 ug/ml or 1000, 500, ..., 15.625 nM, exactly.
      char text[32];
      const double value = (mass ? 100 : 1000) / std::pow(2.0, k);
      const std::string number(text, std::to_chars(text, text + sizeof text, value).ptr);
      cells.push_back(number + (mass ? "ug/ml" : "nM"));
    }
    cells.push_back("0");
    const std::string path = dir.Write("run.txt", synth::HeaderlessText(shape));
    if (test::LoadAnalysed(form(), path, {.samples = cells})) FitOneToOne();
  }
  void FitOneToOne() {
    EXPECT_TRUE(test::Analyse(form(), {.kinetics = test::KineticSteps{.run = test::KineticRun::Fit}}));
    ws.FireAllTimers();
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  const TCurveKinetics& Leader() { return e().Kinetics[0]; }
  void TypeMw(const std::string& mw) {
    form().Pages.UserSelect(pgCompound);
    test::TypeIntoCell(form().CompoundGrid, 2, 1, mw);
    form().Pages.UserSelect(pgKinetics);
    ws.FireAllTimers();
  }

  test::TempDir dir;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

// A method file loaded by a fresh program, as on another computer.
struct Reloaded {
  explicit Reloaded(const std::string& method) {
    form().Experiment.Busy = true;
    loaded = form().Load({.paths = {method}}).loaded;
    form().RunChain(stRaw);
    form().Experiment.Busy = false;
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }

  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  bool loaded = false;
};

class MassConcentrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(run.form().KineticStatusText(1), "Fit OK"); }
  TMainForm& form() { return run.form(); }
  TExperiment& e() { return run.e(); }
  const TCurveKinetics& Leader() { return run.Leader(); }
  void TypeMw(const std::string& mw) { run.TypeMw(mw); }

  Analysis run{true};
  test::TempDir& dir = run.dir;
};

TEST_F(MassConcentrationTest, TheFitIsInGramsPerLitreAndSaysSo) {
  EXPECT_DOUBLE_EQ(e().CurveInfo[0].Concentration, 0.1);
  EXPECT_TRUE(e().CurveInfo[0].MassConcentration);
  EXPECT_NEAR(Leader().slot[ksKa].value / 0.1, 1, 0.02);
  EXPECT_NEAR(Leader().slot[ksKd].value / 1e-3, 1, 0.03);
  const KineticKD kD = KineticKDOf(Leader());
  EXPECT_NEAR(kD.value / 0.01, 1, 0.04);
  const std::string ka = form().KinGrid.Cell(1, 1), kdText = form().KinGrid.Cell(4, 1);
  EXPECT_TRUE(ka.ends_with(" L/g/s")) << ka;
  EXPECT_EQ(form().KinUnitsLabel.Caption(), "Units: kd 1/s, Rmax RU, Res sd RU") << "the rates carry their own";
  EXPECT_EQ(kdText, WithMicroSign(FormatMassWithError(kD.sigma, kD.value)));
  EXPECT_TRUE(kdText.ends_with("\xC2\xB5g/ml")) << "the table writes the micro sign: " << kdText;
  EXPECT_TRUE(form().MassUnitLabel.Visible());
  EXPECT_NE(form().MassUnitLabel.Caption().find("Analyte 1"), std::string::npos);
}

TEST_F(MassConcentrationTest, TheIntervalsTableWritesTheBoundsInTheRunsUnits) {
  form().IntervalsButton.Click();
  const FitIntervals* held = form().HeldKineticIntervals().Of(1);
  ASSERT_NE(held, nullptr);
  const TKelvarisGrid& grid = form().KinIntervalGrid;
  const std::string row = form().KinGrid.Cell(0, 1);
  // The bound's cell ends in the unit; the number before it, in that unit,
  // is the bound in g/L.
  const struct {
    const char* name;
    const char* shown;
    const char* unit;
    double perGramPerLitre;
  } cases[] = {{"ka", "ka", " L/g/s", 1}, {"KD", "KD", "\xC2\xB5g/ml", 1e3}, {"kd", "kd", "", 1}};
  for (const auto& c : cases) {
    const ParameterInterval* p = FindInterval(*held, c.name, 0);
    ASSERT_NE(p, nullptr) << c.name;
    int r = 1;
    while (r < grid.RowCount() && grid.Cell(0, r) != row + " " + c.shown) ++r;
    ASSERT_LT(r, grid.RowCount()) << c.name;
    for (const auto& [col, side] : {std::pair{2, p->lower}, std::pair{3, p->upper}}) {
      const std::string cell = grid.Cell(col, r);
      ASSERT_FALSE(side.open) << cell;
      EXPECT_TRUE(cell.ends_with(c.unit)) << cell;
      if (*c.unit == 0) EXPECT_EQ(cell.find('/'), std::string::npos) << cell;
      EXPECT_NEAR(std::stod(cell) / c.perGramPerLitre / side.value, 1, 0.006) << c.name << ": " << cell;
    }
  }
}

// The fit in g/L is the molar one in other units: with the MW, ka is
// multiplied by it and KD divided, the same optimum a new fit finds.
TEST_F(MassConcentrationTest, AnMwMakesTheResultsMolarAndUndoTakesThemBack) {
  const double ka = Leader().slot[ksKa].value, kaError = Leader().slot[ksKa].error;
  const double kd = Leader().slot[ksKd].value;
  const KineticKD massKd = KineticKDOf(Leader());
  TypeMw("100000");
  EXPECT_DOUBLE_EQ(e().CurveInfo[0].Concentration, 1e-6);
  EXPECT_FALSE(e().CurveInfo[0].MassConcentration);
  EXPECT_DOUBLE_EQ(Leader().slot[ksKa].value, ka * kMw);
  EXPECT_DOUBLE_EQ(Leader().slot[ksKa].error, kaError * kMw);
  EXPECT_EQ(Leader().slot[ksKd].value, kd);
  const KineticKD molarKd = KineticKDOf(Leader());
  EXPECT_NEAR(molarKd.value, massKd.value / kMw, 1e-12 * molarKd.value);
  EXPECT_NEAR(molarKd.sigma, massKd.sigma / kMw, 1e-9 * molarKd.sigma);
  EXPECT_EQ(form().KinGrid.Cell(1, 1), FormatShortestWithError(kaError * kMw, ka * kMw)) << "no unit: 1/(M s)";
  EXPECT_TRUE(form().KinGrid.Cell(4, 1).ends_with("nM")) << form().KinGrid.Cell(4, 1);
  EXPECT_FALSE(form().MassUnitLabel.Visible());

  Analysis molar(false);
  ASSERT_EQ(molar.form().KineticStatusText(1), "Fit OK");
  EXPECT_NEAR(molar.Leader().slot[ksKa].value / (ka * kMw), 1, 1e-6) << "the fit of the same run typed in nM";
  EXPECT_NEAR(molar.Leader().slot[ksKd].value / kd, 1, 1e-6);

  TypeMw("");
  EXPECT_TRUE(e().CurveInfo[0].MassConcentration);
  EXPECT_DOUBLE_EQ(Leader().slot[ksKa].value, ka) << "without the MW, back in L/(g s)";
  form().UndoButtonClick();  // shows the Compnd page, where the MW was cleared
  form().UndoButtonClick();
  EXPECT_FALSE(e().CurveInfo[0].MassConcentration) << "undoing the cleared MW";
  EXPECT_DOUBLE_EQ(Leader().slot[ksKa].value, ka * kMw);
}

// A method saved with its data after the MW was typed reads back with its
// molar ka, not multiplied by the MW a second time; one saved without an MW
// keeps its cells and its unit.
TEST_F(MassConcentrationTest, MethodsReadBackInTheUnitTheyWereSavedIn) {
  const double massKa = Leader().slot[ksKa].value;
  const std::string massMethod = dir.Path() + "/mass.kvx";
  ASSERT_TRUE(form().WriteMethodFile(massMethod, true, false));
  TypeMw("100000");
  const double molarKa = Leader().slot[ksKa].value;
  const std::string molarMethod = dir.Path() + "/molar.kvx";
  ASSERT_TRUE(form().WriteMethodFile(molarMethod, true, false));

  for (const auto& [path, ka, mass] : {std::tuple{massMethod, massKa, true}, std::tuple{molarMethod, molarKa, false}}) {
    Reloaded other(path);
    ASSERT_TRUE(other.loaded) << path;
    EXPECT_EQ(other.form().SampleGrid.Cell(1, 1), "100ug/ml");
    EXPECT_EQ(other.e().CurveInfo[0].MassConcentration, mass) << path;
    EXPECT_EQ(other.e().Kinetics[0].slot[ksKa].value, ka) << path;
  }
}

// The run as XML result documents that give each sample in ug/ml (the
// instrument's form), analysed with the MW typed and saved without its data:
// the method reloads the documents, whose cells come first without an MW,
// and then its own tables; its molar ka is read as it was saved.
TEST(MassConcentrationMethod, AMethodNamingItsDocumentsKeepsItsMolarKa) {
  test::TempDir dir;
  const synth::RunShape shape;
  for (int k = 0; k < shape.curves; ++k) {
    std::string points;
    for (int i = 0; i < shape.points; ++i) {
      const double t = i * shape.step;
      points += "<DataPoint><SensorTime>" + std::to_string(t) + "</SensorTime><nshift>" +
                std::to_string(synth::ResponseAt(shape, k, t)) + "</nshift></DataPoint>";
    }
    const double ugPerMl = k + 1 < shape.curves ? 100 / std::pow(2.0, k) : 0;
    dir.Write("Run_0" + std::to_string(k + 1) + ".xml",
              "<?xml version=\"1.0\"?>\n<ExperimentResults><KineticsData><Step><StepType>ASSOC</StepType>"
              "<CommonData><SampleID>A</SampleID><Concentration>" + std::to_string(ugPerMl) +
              "</Concentration><ConcentrationUnits>\xC2\xB5g/ml</ConcentrationUnits><MolarConcentration>-1"
              "</MolarConcentration><MolarConcUnits>nM</MolarConcUnits></CommonData>" + points +
              "</Step></KineticsData></ExperimentResults>\n");
  }
  Analysis run;
  ASSERT_TRUE(run.form().Load({.paths = {dir.Path() + "/Run_01.xml"}}).loaded);
  run.FitOneToOne();
  ASSERT_EQ(run.form().KineticStatusText(1), "Fit OK");
  ASSERT_TRUE(run.e().CurveInfo[0].MassConcentration);
  run.TypeMw("100000");
  ASSERT_FALSE(run.e().CurveInfo[0].MassConcentration);
  const double ka = run.Leader().slot[ksKa].value;
  EXPECT_NEAR(ka / 1e4, 1, 0.02) << "the run's ka in 1/(M s)";
  const std::string method = dir.Path() + "/m.kvx";
  ASSERT_TRUE(run.form().WriteMethodFile(method, false, false));

  Reloaded other(method);
  ASSERT_TRUE(other.loaded);
  ASSERT_EQ(other.e().CurveInfo.size(), 8u);
  EXPECT_FALSE(other.e().CurveInfo[0].MassConcentration);
  EXPECT_DOUBLE_EQ(other.e().CurveInfo[0].Concentration, 1e-6);
  EXPECT_EQ(other.e().Kinetics[0].slot[ksKa].value, ka);
}

}  // namespace
}  // namespace kelvaris
