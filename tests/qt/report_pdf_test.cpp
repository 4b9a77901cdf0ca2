// The report printed by kelvaris-cli into a PDF file, read back with
// pdftotext (poppler-utils).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "analysis/display_units.h"
#include "cli/cli_runner.h"
#include "model/numbers.h"
#include "qt/plot_image.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "test_support.h"

namespace kelvaris::qt {
namespace {

bool HavePdfToText() { return std::system("pdftotext -v > /dev/null 2>&1") == 0; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A generated run on three flow cells fitted to affinity and kinetics; the
// print dialog is played before the report is printed.
TEST(ReportPdf, TheToolPrintsSettingsResultsAndFootersIntoAPdf) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext is missing (poppler-utils; scripts/install-deps.sh installs it)";
  SetReportWriter(BeginPdfFile);
  test::TempDir dir;
  synth::RunShape shape;
  shape.flowCells = 3;
  std::vector<std::string> args{dir.Write("generated run.txt", synth::FlowCellLabelledText(shape))};
  for (int k = 0; k < shape.curves; ++k)
    args.insert(args.end(), {"--set", "SampleGrid[" + std::to_string(k + 1) + ",1]=" +
                                          FormatNumber("", synth::ConcentrationOf(shape, k) * 1e9) + "nM"});
  args.insert(args.end(), {"--page", "Ref", "--set", "ReferenceCombo=#1", "--page", "Bound", "--set",
                           "StartBoundBox=70", "--set", "StopBoundBox=78", "--set", "BoundCheck=on", "--page",
                           "Affinity"});
  for (const char* tab : {"#1", "#2"}) args.insert(args.end(), {"--set", std::string("FitFcTab=") + tab, "--set", "FitCheck=on"});
  args.insert(args.end(), {"--page", "Kinetics"});
  for (const char* tab : {"#1", "#2"})
    args.insert(args.end(), {"--set", std::string("KinFcTab=") + tab, "--set", "KinkakdButton=on", "--set",
                             "StartKinBox=20", "--set", "EndKinBox=80", "--click", "FitButton"});
  const std::string pdf = dir.Path() + "/report.pdf";
  args.insert(args.end(), {"--page", "Result", "--click", "PrintButton", "--set", "MethodDetailsCheck=on", "--set",
                           "AffinityTableCheck=on", "--set", "KineticsTableCheck=on", "--set", "PrintGraphCheck=on",
                           "--set", "ExperimentText=Chip CM5 batch 7\nTemp: 25", "--click", "Cancel", "--report", pdf,
                           "--json"});
  std::ostringstream out, err;
  ASSERT_EQ(RunCli(args, out, err), 0) << err.str();
  const auto j = nlohmann::json::parse(out.str());

  const std::string txt = dir.Path() + "/report.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = ReadAll(txt);
  for (const char* line : {"Generated run", "Chip CM5 batch 7", "Temp: 25", "Reference cell: 1",
                           "Bound from 70 to 78", "Kinetics time: (2) 20.00 to 80.00 (3) 20.00 to 80.00", "Analytes",
                           "Injections", "Affinity results:", "Kinetics results:"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // The affinity KDs and the kinetic constants as the pages show them.
  for (const auto& a : j["affinity"]) {
    // --json keeps the plain "u" that programs read; the report prints µ.
    const std::string kd = WithMicroSign(std::string(a["texts"]["kd1"]));
    EXPECT_NE(text.find(kd), std::string::npos) << kd;
  }
  // The kinetic KD carries its uncertainty in the report ("220(10)nM" where
  // the page shows 220.065nM): the leading digits, then the bracket.
  ASSERT_FALSE(j["kinetics"].empty());
  for (const auto& k : j["kinetics"]) {
    const std::string kd = k["kd_text"];
    const std::string digits = kd.substr(0, kd.find_first_not_of("0123456789"));
    ASSERT_FALSE(digits.empty()) << kd;
    EXPECT_NE(text.find(digits + "("), std::string::npos) << kd << "\n" << text;
  }
  const auto& row = j["grids"]["KinGrid"][1];
  for (int c = 1; c <= 3; ++c) {
    const std::string cell = row[c];
    EXPECT_NE(text.find(cell), std::string::npos) << "KinGrid column " << c << ": " << cell;
  }
  // Every page has the footer: the file's name and the page number; form
  // feeds separate the pages.
  int pages = 1;
  for (char ch : text) pages += ch == '\f';
  if (!text.empty() && text.back() == '\f') --pages;
  EXPECT_GE(pages, 2) << "text section, then the graphs";
  std::size_t at = 0;
  for (int p = 1; p <= pages; ++p) {
    const std::size_t end = std::min(text.find('\f', at), text.size());
    const std::string page = text.substr(at, end - at);
    const std::size_t last = page.find_last_not_of("\n ");
    const std::string footer = page.substr(page.rfind('\n', last) + 1);
    EXPECT_NE(footer.find("Generated run"), std::string::npos) << "page " << p << ": " << footer;
    EXPECT_NE(footer.find(std::to_string(p)), std::string::npos) << "page " << p << ": " << footer;
    at = end + 1;
  }

  // Letter paper on request.
  const std::string letter = dir.Path() + "/letter.pdf";
  std::ostringstream out2, err2;
  ASSERT_EQ(RunCli({dir.Path() + "/generated run.txt", "--click", "PrintButton", "--set", "MethodDetailsCheck=on",
                    "--click", "Cancel", "--page-size", "Letter", "--report", letter},
                   out2, err2),
            0)
      << err2.str();
  const std::string info = dir.Path() + "/info.txt";
  ASSERT_EQ(std::system(("pdfinfo '" + letter + "' > '" + info + "'").c_str()), 0);
  EXPECT_NE(ReadAll(info).find("612 x 792 pts"), std::string::npos) << ReadAll(info);
}

// With the dialog's defaults no section is ticked: the tool says so, fails,
// and leaves no blank PDF behind.
TEST(ReportPdf, AnEmptyReportIsRefused) {
  SetReportWriter(BeginPdfFile);
  test::TempDir dir;
  const std::string pdf = dir.Path() + "/empty.pdf";
  std::ostringstream out, err;
  EXPECT_EQ(RunCli({"--report", pdf}, out, err), 2);
  EXPECT_NE(err.str().find("Nothing to print"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace kelvaris::qt
