// The printed report: a text section (title, notes, settings, the analyte
// and injection tables, the affinity, percent-bound and kinetics tables)
// with the warnings of each fit's checks below its table, and a graph
// section (the Result page's graphs, optionally after the
// solvent standard graph), page by page on a print job, with a footer of
// the data file's name and the page number.
#pragma once

#include <string>
#include <vector>

#include "app/print_prop_dialog.h"
#include "platform/canvas.h"
#include "platform/window_system.h"

namespace kelvaris {

class TMainForm;

// The printable area of a page in device pixels: a margin of half an inch
// on the left and at the top, and the usable width and height (80 % of
// them on a reduced page, which keeps its top-left corner).
struct ReportGeometry {
  int margin = 0;
  int width = 0;
  int height = 0;
  // The footer's text top: just below the usable area.
  int FooterTop() const { return margin + height + 11; }
};
ReportGeometry PageGeometry(int pageWidth, int pageHeight, int dotsPerInch, bool reduced);

class TReportPrinter {
 public:
  // `dateTime` is printed on the title's line.
  TReportPrinter(TMainForm& form, PrintJob& job, const ReportChoices& choices, std::string dateTime);

  // The sections the choices ask for, each ending with its footer.
  void Print();

  void PrintTextReport();
  void PrintGraphs();
  void PrintFooter();
  int PrintAnalyteTable(Canvas& canvas, int x, int y);
  int PrintInjectionTable(Canvas& canvas, int x, int y, int width, bool draw);
  int PrintAffinityTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw, int flowCell);
  int PrintPercentBoundTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw);
  int PrintKineticsTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw, int flowCell);

  // The page being printed, from 1.
  int PageNumber() const { return page_; }

 private:
  ReportGeometry Geometry() const;
  void NewPage();
  // Lines of text at y in the report's font, each broken to the width, on
  // as many pages as they need; returns y below them.
  int PrintLines(int y, const std::vector<std::string>& lines);
  // A result section's warnings below its table, in the report's font.
  int PrintWarnings(int y, const std::vector<std::string>& lines);
  // A result table and its warnings under the page-break rule: moved to a
  // new page when they do not fit below y (unless y is already the top),
  // the table shrunk to fit there above the warnings.
  template <typename Table>
  int PlaceResultTable(int y, Table table, const std::vector<std::string>& warnings = {});
  // The height the warnings take in the report's font.
  int WarningsHeight(const std::vector<std::string>& lines);

  TMainForm& form_;
  PrintJob& job_;
  ReportChoices choices_;
  std::string dateTime_;
  int page_ = 1;
};

}  // namespace kelvaris
