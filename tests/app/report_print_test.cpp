// The printed report: page geometry, which lines and tables each check of
// the print dialog brings, page breaks and footers, and the dialog itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "analysed_form.h"
#include "analysis/affinity_texts.h"
#include "analysis/display_units.h"
#include "analysis/kinetic_texts.h"
#include "app/application.h"
#include "app/report_printer.h"
#include "app/report_text.h"
#include "cli/cli_runner.h"
#include "model/numbers.h"
#include "platform/headless_window_system.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris {
namespace {

TEST(ReportGeometry, HalfAnInchOfMarginAndEightyPercentKeepsTheCorner) {
  struct Case {
    int w, h, dpi;
    bool reduced;
    int margin, width, height, footer;
  } cases[] = {
      {2480, 3508, 300, false, 150, 2180, 3208, 3369},  // A4 at 300 dpi
      {2480, 3508, 300, true, 150, 1744, 2566, 2727},   // 2180 * 0.8, 3208 * 0.8; the footer rises with it
      {2550, 3300, 300, false, 150, 2250, 3000, 3161},  // Letter
      {827, 1169, 101, false, 50, 727, 1069, 1130},     // an odd resolution halves downwards
  };
  for (const Case& c : cases) {
    const ReportGeometry g = PageGeometry(c.w, c.h, c.dpi, c.reduced);
    EXPECT_EQ(g.margin, c.margin) << c.w << "x" << c.h;
    EXPECT_EQ(g.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(g.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(g.FooterTop(), c.footer) << c.w << "x" << c.h;
  }
}

TEST(ReportText, TitleNotesAndTheirValues) {
  EXPECT_EQ(ReportTitle("/data/run 7.blr"), "Run 7");
  EXPECT_EQ(ReportTitle("C:\\runs\\b2.v1.txt"), "B2.v1");
  EXPECT_EQ(ReportTitle(""), "");

  // The dialog shows the experiment's values in the lines that name them;
  // a line holding both becomes a temperature line.
  EXPECT_EQ(NotesWithValues("Buffer HBS\nTemp: ?\nFlow rate:\nTemp: 1, Flow rate: 2", 25, 30),
            "Buffer HBS\nTemp: 25.00\nFlow rate: 30.0\nTemp: 25.00");
  EXPECT_EQ(NotesWithValues("", 25, 30), "");

  struct Case {
    const char* notes;
    double temperature, flowRate;
  } cases[] = {
      {"Temp:", 20, 2},          // nothing after the colon: the default
      {"Temp: 25", 25, 2},       // no flow rate line: the flow rate stays
      {"Flow rate: 10.5\nTemp: 37", 37, 10.5},
      {"Temp: warm\nFlow rate: x", 20, 0},  // unreadable: the defaults
      {"no values here", 1, 2},
  };
  for (const Case& c : cases) {
    double t = 1, f = 2;
    ReadNotesValues(c.notes, t, f);
    EXPECT_DOUBLE_EQ(t, c.temperature) << c.notes;
    EXPECT_DOUBLE_EQ(f, c.flowRate) << c.notes;
  }
  // A line with a colon needs two characters after it; other lines only
  // need to be there.
  EXPECT_EQ(PrintedNoteLines("Temp:\nTemp: 25\nA:b\nA: b\n\nplain line\n"),
            (std::vector<std::string>{"Temp: 25", "A: b", "plain line"}));
}

// Texts for people write the micro prefix of a unit as the micro sign.
TEST(ReportText, TheMicroPrefixIsWrittenAsTheMicroSign) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"1.5uM", "1.5\xC2\xB5M"},
      {"460(30)uM", "460(30)\xC2\xB5M"},
      {"20ug/L", "20\xC2\xB5g/L"},
      {"150nM", "150nM"},
      {"Analyte uM", "Analyte uM"},  // not after a number
      {"5um", "5um"},                 // not a unit of concentration
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithMicroSign(c.text), c.shown) << c.text;
}

// A job of pages recorded on canvases of any size.
class SmallPageJob : public PrintJob {
 public:
  SmallPageJob(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) { NewPage(); }
  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  int DotsPerInch() const override { return dpi_; }
  Canvas& Page() override { return *pages.back(); }
  void NewPage() override { pages.push_back(std::make_unique<RecordingCanvas>(width_, height_, dpi_)); }
  bool End() override { return ++ended == 1; }
  std::vector<std::unique_ptr<RecordingCanvas>> pages;
  int ended = 0;

 private:
  int width_, height_, dpi_;
};

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}
bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}
const DrawCall* TextCall(const RecordingCanvas& page, const std::string& text, int top = -1) {
  for (const DrawCall& c : page.Calls())
    if (c.op == DrawOp::TextOut && c.text == text && (top < 0 || c.rect.top == top)) return &c;
  return nullptr;
}

// A generated run on three flow cells, the first the reference, with the
// bound response fitted on flow cells 2 and 3 and a 1:1 model estimated on
// both.
class ReportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    form().ReportDateText = [] { return std::string("13/12/2026  12:00:00"); };
    shape.flowCells = 3;
    path = dir.Write("generated run.txt", synth::FlowCellLabelledText(shape));
    ASSERT_TRUE(test::LoadAnalysed(form(), path,
                                   {.samples = test::GeneratedSamples(shape),
                                    .referenceCell = 1,
                                    .bound = test::StageWindow{"70", "78"},
                                    .fitTabs = {1, 2},
                                    .kinetics = test::KineticSteps{.tabs = {1, 2}}}));
    ws.FireAllTimers();
    ASSERT_TRUE(form().Pages.UserSelect(pgResult));
    ASSERT_TRUE(e().StageExists(stAffinity));
    ASSERT_TRUE(e().StageExists(stKinetics));
  }
  TMainForm& form() { return *app.MainForm; }
  TExperiment& e() { return form().Experiment; }
  TPrintPropDialog& dialog() { return *app.PrintPropDialog; }
  std::vector<std::string> PageTexts(const SmallPageJob& job, std::size_t page) { return job.pages.at(page)->Texts(); }

  synth::RunShape shape;
  test::TempDir dir;
  std::string path;
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
};

TEST_F(ReportRun, EachCheckBringsItsLinesAndTablesAndEveryPageItsFooter) {
  form().PrepareReportDialog();
  EXPECT_TRUE(dialog().AffinityTableCheck.Enabled()) << "flow cells are fitted";
  EXPECT_TRUE(dialog().KineticsTableCheck.Enabled()) << "flow cells have a model";
  EXPECT_FALSE(dialog().DMSOGraphCheck.Enabled()) << "no solvent correction";
  dialog().ExperimentText.SetText("Chip CM5\nTemp: 0\nFlow rate: 0\nNote:");
  form().PrepareReportDialog();
  EXPECT_EQ(dialog().ExperimentText.Text(), "Chip CM5\nTemp: 20.00\nFlow rate: 0.0\nNote:");

  struct Case {
    bool method, affinity, kinetics, graphs;
    std::size_t pages;  // on A4
  } cases[] = {
      {true, false, false, false, 1}, {false, true, false, false, 1}, {false, false, true, false, 1},
      {false, false, false, true, 1}, {true, true, true, true, 2},
  };
  for (const Case& c : cases) {
    dialog().MethodDetailsCheck.SetChecked(c.method);
    dialog().AffinityTableCheck.SetChecked(c.affinity);
    dialog().KineticsTableCheck.SetChecked(c.kinetics);
    dialog().PrintGraphCheck.SetChecked(c.graphs);
    SmallPageJob job(2480, 3508, 300);
    ASSERT_TRUE(form().PrintReport(job));
    EXPECT_EQ(job.ended, 1);
    // The graphs start a page of their own; no empty sheet ends the report.
    ASSERT_EQ(job.pages.size(), c.pages) << c.method << c.affinity << c.kinetics << c.graphs;
    const std::vector<std::string> text = PageTexts(job, 0);
    const bool anyText = c.method || c.affinity || c.kinetics;
    EXPECT_EQ(TextCall(*job.pages[0], "Generated run", 150) != nullptr, anyText) << "the title";
    EXPECT_EQ(Has(text, "(" + path + ")"), anyText);
    EXPECT_EQ(Has(text, "13/12/2026  12:00:00"), anyText);
    EXPECT_EQ(Has(text, "Chip CM5"), c.method) << "the notes";
    EXPECT_EQ(Has(text, "Temp: 20.00"), c.method);
    EXPECT_FALSE(Has(text, "Note:")) << "nothing after its colon";
    EXPECT_EQ(Has(text, "Reference cell: 1"), c.method);
    EXPECT_EQ(Has(text, "Bound from 70 to 78"), c.method);
    EXPECT_EQ(Has(text, "Ligand 2: " + form().FlowCellNameOf(2)), c.method);
    EXPECT_EQ(Has(text, "Kinetics time: (2) 20.00 to 80.00 (3) 20.00 to 80.00"), c.method);
    EXPECT_EQ(Has(text, "Analytes"), c.method);
    EXPECT_EQ(Has(text, "Injections"), c.method);
    EXPECT_EQ(Has(text, "Affinity results: " + form().FlowCellNameOf(2)), c.affinity);
    EXPECT_EQ(Has(text, "Affinity results: " + form().FlowCellNameOf(3)), c.affinity);
    EXPECT_FALSE(HasPrefix(text, "Affinity results: " + form().FlowCellNameOf(1))) << "the reference is not fitted";
    EXPECT_FALSE(Has(text, "Percent Bound")) << "no flow cell calculates % bound";
    // Each kinetic table says how its fit ended; these were never fitted.
    EXPECT_EQ(Has(text, "Kinetics results: " + form().FlowCellNameOf(3) + " (not fitted)"), c.kinetics);
    // Every page ends with the file's name and its number at the footer line.
    const int footer = 150 + 3208 + 11;
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
      const DrawCall* number = TextCall(*job.pages[p], std::to_string(p + 1), footer);
      ASSERT_NE(number, nullptr) << "page " << p + 1;
      EXPECT_EQ(number->rect.left + job.pages[p]->TextWidth(number->text), 150 + 2180) << "right-aligned";
      const DrawCall* name = TextCall(*job.pages[p], "Generated run", footer);
      ASSERT_NE(name, nullptr) << "page " << p + 1;
      EXPECT_EQ(name->rect.left, 150);
    }
  }
  EXPECT_DOUBLE_EQ(e().Temperature, 20);
}

// Notes longer than a page go on over the next pages, each line broken at
// blanks within the page's width (a word wider than the page between
// characters, never inside one), and nothing is lost.
TEST_F(ReportRun, LongNotesGoOnOverTheNextPages) {
  std::string line;
  for (int k = 0; k < 4000; ++k) line += "w" + std::to_string(k) + " ";
  line += std::string(300, 'x') + " ";
  for (int k = 0; k < 150; ++k) line += "\xC2\xB5";
  dialog().ExperimentText.SetText(line + "\nlast line");
  dialog().MethodDetailsCheck.SetChecked(true);
  dialog().AffinityTableCheck.SetChecked(false);
  dialog().KineticsTableCheck.SetChecked(false);
  dialog().PrintGraphCheck.SetChecked(false);
  SmallPageJob job(2480, 3508, 300);
  ASSERT_TRUE(form().PrintReport(job));
  ASSERT_GE(job.pages.size(), 4u) << "some 30 KB of text at 42 px a line";
  const int footer = 150 + 3208 + 11;
  std::string printed;
  bool lastLine = false;
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    RecordingCanvas& page = *job.pages[p];
    EXPECT_NE(TextCall(page, std::to_string(p + 1), footer), nullptr) << "page " << p + 1 << " has its footer";
    for (const DrawCall& c : page.Calls()) {
      if (c.op != DrawOp::TextOut || c.rect.left != 150 || c.rect.top >= footer) continue;
      if (c.text == "last line") lastLine = true;
      if (c.text.empty() || c.text.find_first_not_of("w0123456789 x\xC2\xB5") != std::string::npos) continue;
      EXPECT_FALSE(lastLine) << "in the order written";
      EXPECT_LE(page.TextWidth(c.text), 2180) << c.text;
      EXPECT_LE(c.rect.top + page.TextHeight(c.text), 150 + 3208) << "page " << p + 1;
      EXPECT_NE(static_cast<unsigned char>(c.text[0]) & 0xC0, 0x80) << "a character is never cut";
      printed += c.text + " ";
    }
  }
  EXPECT_TRUE(lastLine);
  auto withoutBlanks = [](std::string t) {
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
  };
  EXPECT_EQ(withoutBlanks(printed), withoutBlanks(line));
  EXPECT_NE(printed.find(" w3999 "), std::string::npos) << "words stay whole";
}

TEST_F(ReportRun, TheTablesHoldTheFittedTexts) {
  SmallPageJob job(2480, 3508, 300);
  RecordingCanvas& canvas = *job.pages[0];
  TReportPrinter printer(form(), job, dialog().Choices(), "");
  printer.PrintAffinityTable(canvas, 150, 150, 2180, 3000, true, 2);
  const auto kd = AffinityTexts(e(), 1, 2, false);
  const std::vector<std::string> texts = canvas.Texts();
  EXPECT_TRUE(Has(texts, "Analyte"));
  EXPECT_TRUE(Has(texts, "KD"));
  EXPECT_TRUE(Has(texts, "Rmax (RU)"));
  EXPECT_FALSE(Has(texts, "KD2")) << "one site";
  EXPECT_TRUE(Has(texts, WithMicroSign(kd[0])));
  EXPECT_NE(kd[0].find("M"), std::string::npos) << "molar: " << kd[0];

  canvas.ClearCalls();
  const int below = printer.PrintKineticsTable(canvas, 150, 150, 2180, 3000, true, 3);
  EXPECT_GT(below, 150);
  const TCurveSet& kin = e().Stage(stKinetics);
  const TCurveKinetics* leader = nullptr;
  for (int c = 0; c < kin.CurveCount && !leader; ++c) {
    const int raw = kin.SourceCurve[static_cast<std::size_t>(c)];
    if (e().CurveInfo[static_cast<std::size_t>(raw)].FlowCell == 3 && e().CurveInfo[static_cast<std::size_t>(raw)].Concentration > 0)
      leader = &e().Kinetics[static_cast<std::size_t>(raw)];
  }
  ASSERT_NE(leader, nullptr);
  const std::string text = [&] {
    std::string all;
    for (const std::string& t : canvas.Texts()) all += t + "|";
    return all;
  }();
  EXPECT_NE(text.find(std::string(leader->slot[ksKa].text)), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(leader->slot[ksKd].text)), std::string::npos) << text;
  EXPECT_NE(text.find(KineticKDText(*leader, false)), std::string::npos) << text;
  // The headers name the units, after the subscripts.
  for (const char* unit : {"|a| (1/(M\xC2\xB7s))|", "|d| (1/s)|", "|max| (RU)|"})
    EXPECT_NE(text.find(unit), std::string::npos) << unit << " in " << text;
  EXPECT_EQ(printer.PrintKineticsTable(canvas, 150, 150, 2180, 3000, false, 1), 150) << "the reference has no model";
  EXPECT_EQ(printer.PrintKineticsTable(canvas, 150, 150, 2180, 3000, false, 9), 150) << "no such flow cell";
}

// The kd-only table gives kd and the half-life ln 2 / kd; an analyte whose
// curves share one kd is one row under the analyte's name, and each curve
// with a kd of its own gets a row named with its curve number.
TEST_F(ReportRun, TheKdOnlyTableGivesTheHalfLifeAndNamesItsRows) {
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_TRUE(form().KinFcTab.UserSelect(2));
  form().KinkdButton.UserClick();
  ASSERT_EQ(form().KinGrid.Cell(1, 0), "k^d");
  ASSERT_TRUE(test::TypeIntoCell(form().KinGrid, 1, 1, "0.01"));
  ws.FireAllTimers();
  SmallPageJob job(2480, 3508, 300);
  RecordingCanvas& canvas = *job.pages[0];
  TReportPrinter printer(form(), job, dialog().Choices(), "");
  printer.PrintKineticsTable(canvas, 150, 150, 2180, 3000, true, 3);
  std::vector<std::string> texts = canvas.Texts();
  EXPECT_TRUE(Has(texts, "Kinetics results: " + form().FlowCellNameOf(3) + " (not fitted)"));
  EXPECT_TRUE(Has(texts, "1/2")) << "the t^1/2 header";
  EXPECT_TRUE(Has(texts, "0.01"));
  // ln 2 / 0.01 s = 69.3147 s.
  const auto halfLife = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("69.", 0) == 0; });
  ASSERT_NE(halfLife, texts.end());
  EXPECT_NEAR(ParseNumber(*halfLife, 0), 69.3147, 0.05) << *halfLife;
  EXPECT_TRUE(Has(texts, "Analyte 1"));
  EXPECT_FALSE(HasPrefix(texts, "Analyte 1 (")) << "a single row goes by the analyte's name";

  // Two curves of flow cell 3 that followed the leader's kd take one of their own.
  std::vector<int> own;
  const TCurveSet& kin = e().Stage(stKinetics);
  for (int c = 0; c < kin.CurveCount; ++c) {
    const int raw = kin.SourceCurve[static_cast<std::size_t>(c)];
    TCurveKinetics& r = e().Kinetics[static_cast<std::size_t>(raw)];
    if (e().CurveInfo[static_cast<std::size_t>(raw)].FlowCell == 3 && r.slot[ksKd].linked && own.size() < 2) {
      r.slot[ksKd].linked = 0;
      own.push_back(raw);
    }
  }
  ASSERT_EQ(own.size(), 2u);
  canvas.ClearCalls();
  printer.PrintKineticsTable(canvas, 150, 150, 2180, 3000, true, 3);
  texts = canvas.Texts();
  for (int raw : own) EXPECT_TRUE(Has(texts, "Analyte 1 (" + std::to_string(raw + 1) + ")")) << raw;
  EXPECT_FALSE(Has(texts, "Analyte 1"));
}

// A method saved before fits kept their status (the bundled example is
// one) says only that its fit ran: the table says "fitted", not "not fitted".
TEST_F(ReportRun, AFitWhoseStatusWasNotKeptReadsAsFitted) {
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_TRUE(form().KinFcTab.UserSelect(2));
  form().KinkdButton.UserClick();
  ASSERT_TRUE(test::TypeIntoCell(form().KinGrid, 1, 1, "0.01"));
  ws.FireAllTimers();
  ASSERT_EQ(form().KineticStatusText(3), "");
  form().Experiment.Ligands[3].FitDone = 1;
  SmallPageJob job(2480, 3508, 300);
  TReportPrinter printer(form(), job, dialog().Choices(), "");
  printer.PrintKineticsTable(*job.pages[0], 150, 150, 2180, 3000, true, 3);
  EXPECT_TRUE(Has(job.pages[0]->Texts(), "Kinetics results: " + form().FlowCellNameOf(3) + " (fitted)"));
}

// The later models print their own parameters with their units, as the
// page's table names them.
TEST_F(ReportRun, TheLaterModelsPrintTheirOwnColumns) {
  const struct {
    int model;
    std::vector<std::string> headers;
  } cases[] = {
      {kmHeterogeneous, {"|a1| (1/(M\xC2\xB7s))|", "|d1| (1/s)|", "|max1| (RU)|", "|a2| (1/(M\xC2\xB7s))|", "|max2| (RU)|"}},
      {kmBivalent, {"|a2| (1/(RU\xC2\xB7s))|", "|d2| (1/s)|", "|max| (RU)|"}},
      {kmTwoState, {"|a2| (1/s)|", "|d2| (1/s)|"}},
      {kmDrift, {"drift (RU/s)"}},
  };
  ASSERT_TRUE(form().Pages.UserSelect(pgKinetics));
  ASSERT_TRUE(form().KinFcTab.UserSelect(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    form().KinModelBox.UserSelect(c.model);
    form().EstimateButton.Click();
    ws.FireAllTimers();
    SmallPageJob job(2480, 3508, 300);
    TReportPrinter printer(form(), job, dialog().Choices(), "");
    EXPECT_GT(printer.PrintKineticsTable(*job.pages[0], 150, 150, 2180, 3000, true, 3), 150) << "a table";
    const std::vector<std::string> texts = job.pages[0]->Texts();
    std::string text;
    for (const std::string& t : texts) text += t + "|";
    for (const std::string& h : c.headers) EXPECT_NE(text.find(h), std::string::npos) << h << " in " << text;
    EXPECT_TRUE(Has(texts, "Analyte 1"));
  }
}

TEST_F(ReportRun, PercentBoundHasAColumnForEachFlowCellThatCalculatesIt) {
  ASSERT_TRUE(form().Pages.UserSelect(pgFit));
  ASSERT_TRUE(form().FitFcTab.UserSelect(2));
  form().CalcBoundCheck.UserClick();
  ws.FireAllTimers();
  ASSERT_TRUE(e().Ligands[3].CalcBound);
  ASSERT_FALSE(e().Ligands[2].CalcBound);
  SmallPageJob job(2480, 3508, 300);
  RecordingCanvas& canvas = *job.pages[0];
  TReportPrinter printer(form(), job, dialog().Choices(), "");
  printer.PrintPercentBoundTable(canvas, 150, 150, 2180, 3000, true);
  const std::vector<std::string> texts = canvas.Texts();
  const std::string bound = AffinityTexts(e(), 1, 3, false)[2];
  ASSERT_NE(bound, kNotComputed);
  for (const std::string& t : {std::string("Percent Bound"), std::string("[Protein]"), std::string("[Drug]"),
                               WithMicroSign(e().Ligands[3].ProteinConcentration),
                               WithMicroSign(e().Ligands[3].DrugConcentration),
                               form().FlowCellNameOf(3), bound})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_FALSE(Has(texts, form().FlowCellNameOf(2))) << "flow cell 2 does not calculate % bound";
  // In the report it follows the affinity tables, and the settings name
  // the concentrations.
  dialog().MethodDetailsCheck.SetChecked(true);
  dialog().AffinityTableCheck.SetChecked(true);
  SmallPageJob report(2480, 3508, 300);
  ASSERT_TRUE(form().PrintReport(report));
  const std::vector<std::string> page = report.pages[0]->Texts();
  EXPECT_TRUE(Has(page, "Drug conc: (3) " + WithMicroSign(e().Ligands[3].DrugConcentration)));
  EXPECT_TRUE(Has(page, "Protein conc: (3) " + WithMicroSign(e().Ligands[3].ProteinConcentration)));
  const auto at = [&](const std::string& t) { return std::find(page.begin(), page.end(), t) - page.begin(); };
  EXPECT_LT(at("Affinity results: " + form().FlowCellNameOf(3)), at("Percent Bound"));
}

TEST_F(ReportRun, ATableThatDoesNotFitMovesToTheNextPageAndShrinksThere) {
  dialog().AffinityTableCheck.SetChecked(true);
  dialog().KineticsTableCheck.SetChecked(true);
  // A page that holds the title and one table at most.
  SmallPageJob job(1400, 200, 100);
  ASSERT_TRUE(form().PrintReport(job));
  const ReportGeometry g = PageGeometry(1400, 200, 100, false);
  ASSERT_EQ(job.pages.size(), 5u) << "the title, then a page for each of the four tables";
  // Each table starts a page of its own, right at the top margin, and every
  // page that got content has its footer.
  std::vector<std::string> titles;
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    const RecordingCanvas& page = *job.pages[p];
    ASSERT_NE(TextCall(page, std::to_string(p + 1), g.FooterTop()), nullptr) << "page " << p + 1;
    for (const DrawCall& c : page.Calls()) {
      if (c.op != DrawOp::TextOut || (c.text.rfind("Affinity results", 0) != 0 && c.text.rfind("Kinetics results", 0) != 0))
        continue;
      titles.push_back(c.text);
      if (p > 0) EXPECT_GE(c.rect.top, g.margin) << c.text;
      for (const DrawCall& line : page.CallsOf(DrawOp::LineTo))
        EXPECT_LE(line.rect.top, g.margin + g.height) << c.text << ": shrunk into the page";
    }
  }
  EXPECT_EQ(titles.size(), 4u) << "two affinity and two kinetics tables";
}

TEST_F(ReportRun, GraphsFillTheirCellsAndWrapAfterTheWidth) {
  dialog().PrintGraphCheck.SetChecked(true);
  ASSERT_EQ(form().ResultPlots.size(), 2u) << "a sensorgram graph per active flow cell";
  SmallPageJob job(2480, 3508, 300);
  ASSERT_TRUE(form().PrintReport(job));
  ASSERT_EQ(job.pages.size(), 1u);
  const RecordingCanvas& page = *job.pages[0];
  // Two flow cells with curves, each in a graph of its own: W div 2 wide,
  // rows H div 3 apart, side by side in the first row.
  const int d = 2180 / 2;
  for (std::size_t i = 0; i < 2; ++i) {
    const DrawCall* title = TextCall(page, form().ResultPlots[i]->PlotTitle());
    ASSERT_NE(title, nullptr) << form().ResultPlots[i]->PlotTitle();
    EXPECT_GE(title->rect.left, 150 + static_cast<int>(i) * d);
    EXPECT_LT(title->rect.left, 150 + static_cast<int>(i + 1) * d);
    EXPECT_LT(title->rect.top, 150 + 3208 / 4);
  }
}

// Ten graphs for two flow cells: two to a row (W div 2 wide, rows H div 3
// apart), three rows to a page; the seventh starts the next page at the top
// margin, and both pages get their footer.
TEST_F(ReportRun, MoreGraphsWrapByTwoAndGoOnOnTheNextPage) {
  ASSERT_TRUE(form().Pages.UserSelect(pgResult));
  form().ShowConcButton.Click();
  form().ShowTrendButton.Click();
  form().ShowResidualButton.Click();
  ASSERT_EQ(form().ResultPlots.size(), 10u) << "five kinds on each of two flow cells";
  dialog().PrintGraphCheck.SetChecked(true);
  SmallPageJob job(2480, 3508, 300);
  ASSERT_TRUE(form().PrintReport(job));
  ASSERT_EQ(job.pages.size(), 2u);
  const int m = 150, d = 2180 / 2, e3 = 3208 / 3;
  for (std::size_t i = 0; i < 10; ++i) {
    const std::size_t page = i / 6;
    const int row = static_cast<int>(i % 6) / 2, col = static_cast<int>(i % 2);
    const std::string title = form().ResultPlots[i]->PlotTitle();
    const DrawCall* call = TextCall(*job.pages[page], title);
    ASSERT_NE(call, nullptr) << title << " on page " << page + 1;
    EXPECT_GE(call->rect.left, m + col * d) << title;
    EXPECT_LT(call->rect.left, m + (col + 1) * d) << title;
    EXPECT_GE(call->rect.top, m + row * e3) << title;
    EXPECT_LT(call->rect.top, m + (row + 1) * e3) << title;
    EXPECT_EQ(TextCall(*job.pages[1 - page], title), nullptr) << title << " only once";
  }
  const int footer = PageGeometry(2480, 3508, 300, false).FooterTop();
  EXPECT_NE(TextCall(*job.pages[0], "1", footer), nullptr);
  EXPECT_NE(TextCall(*job.pages[1], "2", footer), nullptr);
}

TEST(Report, OnlyTheResultPageWithoutGraphsPrintsAPageWithItsFooter) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  app.PrintPropDialog->PrintGraphCheck.SetChecked(true);
  SmallPageJob job(2480, 3508, 300);
  ASSERT_TRUE(app.MainForm->PrintReport(job));
  ASSERT_EQ(job.pages.size(), 1u);
  EXPECT_EQ(job.pages[0]->Texts(), std::vector<std::string>{"1"}) << "no file name without a data file";
  // The standard graph belongs to the graph section.
  app.PrintPropDialog->PrintGraphCheck.SetChecked(false);
  app.PrintPropDialog->DMSOGraphCheck.SetChecked(true);
  SmallPageJob none(2480, 3508, 300);
  ASSERT_TRUE(app.MainForm->PrintReport(none));
  EXPECT_TRUE(none.pages[0]->Calls().empty());
}

// The dialog's defaults tick no section: "Print" and "Save as PDF..." say
// so and keep the dialog open, and no job starts; a printer that cannot
// start is named in a message instead of nothing happening.
TEST(Report, AnEmptyReportIsRefusedAndAPrinterThatCannotStartIsReported) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TPrintPropDialog& d = *app.PrintPropDialog;
  struct Case {
    Action* button;
    const char* why;
  } cases[] = {{&d.PrintOKButton, "Print"}, {&d.PdfButton, "Save as PDF"}};
  for (const Case& c : cases) {
    ws.ClearMessages();
    ws.OnShowModal = [&](Panel&) {
      c.button->Click();
      EXPECT_FALSE(d.MayClose()) << c.why;
      d.CancelButton.Click();
      EXPECT_TRUE(d.MayClose()) << "Cancel always closes";
      return ModalResult::Cancel;
    };
    app.MainForm->PrintButtonClick();
    ASSERT_EQ(ws.Messages().size(), 1u) << c.why;
    EXPECT_EQ(ws.Messages()[0].text, kEmptyReportText);
    EXPECT_TRUE(ws.PrintRequests().empty()) << c.why;
  }
  // The standard graph alone prints nothing either; a section makes it close.
  d.DMSOGraphCheck.SetChecked(true);
  EXPECT_TRUE(app.MainForm->ReportIsEmpty());
  test::TempDir dir;
  EXPECT_FALSE(app.MainForm->SaveReportAsPdf(dir.Path() + "/r.pdf")) << "no file for an empty report";
  EXPECT_TRUE(ws.PrintRequests().empty());
  d.PrintGraphCheck.SetChecked(true);
  EXPECT_FALSE(app.MainForm->ReportIsEmpty());

  ws.ClearMessages();
  ws.OnBeginPrint = [](const PrintRequest&) { return std::unique_ptr<PrintJob>(); };
  ws.OnShowModal = [&d](Panel&) {
    d.PrintOKButton.Click();
    return d.MayClose() ? ModalResult::Ok : ModalResult::Cancel;
  };
  app.MainForm->PrintButtonClick();
  ASSERT_EQ(ws.Messages().size(), 1u);
  EXPECT_EQ(ws.Messages()[0].caption, "Print");
  EXPECT_NE(ws.Messages()[0].text.find("could not start on the default printer"), std::string::npos)
      << ws.Messages()[0].text;
}

TEST(Report, TheDialogKeepsItsChoicesAndTheToolPlaysIt) {
  HeadlessWindowSystem ws;
  TApplication app{ws, {}, ""};
  TPrintPropDialog& d = *app.PrintPropDialog;
  EXPECT_FALSE(d.ScaleCheck.Enabled());
  d.PrintGraphCheck.SetChecked(true);
  EXPECT_TRUE(d.ScaleCheck.Enabled()) << "independent scale only with the graphs";
  d.Scale80Button.SetChecked(true);
  EXPECT_FALSE(d.Scale100Button.Checked());
  d.Scale80Button.SetChecked(false);
  EXPECT_TRUE(d.Scale80Button.Checked()) << "one of the two is always down";
  EXPECT_TRUE(d.Choices().reduced);

  // Cancel keeps what was set; the command prints nothing.
  ws.OnShowModal = [&d](Panel&) {
    d.MethodDetailsCheck.SetChecked(true);
    d.ExperimentText.SetText("Temp: 30");
    d.CancelButton.Click();
    return ModalResult::Cancel;
  };
  app.MainForm->PrintButtonClick();
  EXPECT_TRUE(ws.PrintRequests().empty());
  EXPECT_TRUE(d.MethodDetailsCheck.Checked());
  EXPECT_DOUBLE_EQ(app.MainForm->Experiment.Temperature, 20) << "only a confirmed print reads the notes";
  // "Print" reads the notes back and prints on the chosen printer.
  ws.OnShowModal = [&d](Panel&) {
    d.ExperimentText.SetText("Temp: 30");
    d.PrintOKButton.Click();
    return ModalResult::Ok;
  };
  app.MainForm->PrintButtonClick();
  ASSERT_EQ(ws.PrintRequests().size(), 1u);
  EXPECT_TRUE(ws.PrintRequests()[0].pdfPath.empty());
  EXPECT_DOUBLE_EQ(app.MainForm->Experiment.Temperature, 30);
  // "Save as PDF..." asks for the file and prints into it.
  test::TempDir dir;
  SaveDialogResult chosen;
  chosen.outcome = DialogOutcome::Accepted;
  chosen.path = dir.Path() + "/report.pdf";
  ws.QueueSaveResult(chosen);
  ws.OnShowModal = [&d](Panel&) {
    d.PdfButton.Click();
    return ModalResult::Ok;
  };
  app.MainForm->PrintButtonClick();
  ASSERT_EQ(ws.PrintRequests().size(), 2u);
  EXPECT_EQ(ws.PrintRequests()[1].pdfPath, chosen.path);
  EXPECT_EQ(ws.SaveRequests().back().filters.at(0).pattern, "*.pdf");

  // kelvaris-cli plays the dialog; without the window build --report is refused.
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--click", "PrintButton", "--set", "MethodDetailsCheck=on", "--set", "ExperimentText=Temp: 25",
                    "--click", "Cancel"},
                   out, err),
            0)
      << err.str();
  std::ostringstream out2, err2;
  EXPECT_EQ(RunCli({"--report", dir.Path() + "/r.pdf"}, out2, err2), 2);
  EXPECT_NE(err2.str().find("--report needs the window build"), std::string::npos) << err2.str();
  EXPECT_EQ(RunCli({"--page-size", "A3"}, out2, err2), 2);
}

}  // namespace
}  // namespace kelvaris
