#include "app/report_printer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/affinity_texts.h"
#include "analysis/curve_intervals.h"
#include "analysis/display_units.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_texts.h"
#include "app/interval_cells.h"
#include "app/main_form.h"
#include "app/report_text.h"
#include "model/numbers.h"
#include "table/print_grid.h"

namespace kelvaris {

namespace {

Font ReportFont(int size) {
  Font f;
  f.name = "Arial";
  f.size = size;
  f.colour = colours::Black;
  f.style = fsNone;
  return f;
}

void UseTableTools(Canvas& canvas) {
  canvas.SetFont(ReportFont(10));
  canvas.SetPen(Pen{colours::Black, 2, PenStyle::Solid, PenMode::Copy});
  canvas.SetBrush(Brush{colours::White, BrushStyle::Clear});
}

void Line(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

std::string WithoutLeadingBlanks(const std::string& s) {
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return s.substr(start);
}

// A line in pieces no wider than `width`, broken at blanks; a word wider
// than that is broken between characters.
std::vector<std::string> FittedPieces(Canvas& canvas, const std::string& line, int width) {
  if (canvas.TextWidth(line) <= width) return {line};
  std::vector<std::string> pieces;
  std::string piece;
  int pieceWidth = 0;
  const int blank = canvas.TextWidth(" ");
  auto finish = [&] {
    if (!piece.empty()) pieces.push_back(std::move(piece));
    piece.clear();
    pieceWidth = 0;
  };
  std::size_t start = 0;
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(start, end - start);
    start = end + 1;
    const int wordWidth = canvas.TextWidth(word);
    if (!piece.empty() && pieceWidth + blank + wordWidth <= width) {
      piece += ' ' + word;
      pieceWidth += blank + wordWidth;
      continue;
    }
    finish();
    if (wordWidth <= width) {
      piece = word;
      pieceWidth = wordWidth;
      continue;
    }
    // Character by character, never inside a UTF-8 sequence.
    for (std::size_t i = 0; i < word.size();) {
      std::size_t next = i + 1;
      while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
      const int w = canvas.TextWidth(word.substr(i, next - i));
      if (!piece.empty() && pieceWidth + w > width) finish();
      piece += word.substr(i, next - i);
      pieceWidth += w;
      i = next;
    }
  }
  finish();
  return pieces;
}

// trunc(1.5 t) in integers.
int OneAndHalf(int t) { return (3 * t) / 2; }

// Rows of cells drawn as the analyte and injection tables are: each cell
// framed on its left and top, its text centred; then the right edge and
// the bottom line. Returns y below the table.
int DrawCellRows(Canvas& canvas, const std::vector<std::vector<std::string>>& rows, const std::vector<int>& widths,
                 int x, int y, int r) {
  int right = x;
  for (int w : widths) right += w;
  for (const auto& row : rows) {
    int left = x;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const int cellRight = left + widths[c];
      Line(canvas, left, y + r, left, y);
      canvas.LineTo(cellRight, y);
      const std::string text = c < row.size() ? WithoutLeadingBlanks(row[c]) : std::string();
      canvas.TextOut(left + widths[c] / 2 - canvas.TextWidth(text) / 2, y + r / 2 - canvas.TextHeight(text) / 2, text);
      left = cellRight;
    }
    Line(canvas, right, y + r, right, y);
    y += r;
  }
  Line(canvas, x, y, right, y);
  return y;
}

}  // namespace

ReportGeometry PageGeometry(int pageWidth, int pageHeight, int dotsPerInch, bool reduced) {
  ReportGeometry g;
  g.margin = dotsPerInch / 2;
  g.width = pageWidth - 2 * g.margin;
  g.height = pageHeight - 2 * g.margin;
  if (reduced) {
    g.width = g.width * 80 / 100;
    g.height = g.height * 80 / 100;
  }
  return g;
}

TReportPrinter::TReportPrinter(TMainForm& form, PrintJob& job, const ReportChoices& choices, std::string dateTime)
    : form_(form), job_(job), choices_(choices), dateTime_(std::move(dateTime)) {}

ReportGeometry TReportPrinter::Geometry() const {
  return PageGeometry(job_.PageWidth(), job_.PageHeight(), job_.DotsPerInch(), choices_.reduced);
}

void TReportPrinter::NewPage() {
  job_.NewPage();
  ++page_;
}

void TReportPrinter::Print() {
  if (choices_.AnyText()) {
    PrintTextReport();
    PrintFooter();
    // The graphs start on a page of their own; without them the report
    // ends here rather than with an empty sheet.
    if (choices_.resultGraphs) NewPage();
  }
  if (choices_.resultGraphs) {
    PrintGraphs();
    PrintFooter();
  }
}

int TReportPrinter::PrintLines(int y, const std::vector<std::string>& lines) {
  const ReportGeometry g = Geometry();
  const int m = g.margin;
  Canvas* canvas = &job_.Page();
  const int h = canvas->TextHeight("0");
  // Lines go on over as many pages as they need, each within the width.
  for (const std::string& line : lines)
    for (const std::string& piece : FittedPieces(*canvas, line, g.width)) {
      if (y + h > m + g.height && y > m) {
        PrintFooter();
        NewPage();
        canvas = &job_.Page();
        canvas->SetBrush(Brush{colours::White, BrushStyle::Clear});
        canvas->SetFont(ReportFont(10));
        y = m;
      }
      canvas->TextOut(m, y, piece);
      y += h;
    }
  return y;
}

int TReportPrinter::WarningsHeight(const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  Canvas& canvas = job_.Page();
  const Font font = canvas.GetFont();
  canvas.SetFont(ReportFont(10));
  std::size_t pieces = 0;
  for (const std::string& line : lines) pieces += FittedPieces(canvas, line, Geometry().width).size();
  const int height = static_cast<int>(pieces) * canvas.TextHeight("0");
  canvas.SetFont(font);
  return height;
}

int TReportPrinter::PrintWarnings(int y, const std::vector<std::string>& lines) {
  if (lines.empty()) return y;
  Canvas& canvas = job_.Page();
  canvas.SetBrush(Brush{colours::White, BrushStyle::Clear});
  canvas.SetFont(ReportFont(10));
  return PrintLines(y, lines);
}

void TReportPrinter::PrintTextReport() {
  Canvas* canvas = &job_.Page();
  const ReportGeometry g = Geometry();
  const int m = g.margin;
  TExperiment& e = form_.Experiment;

  canvas->SetBrush(Brush{colours::White, BrushStyle::Clear});
  canvas->SetFont(ReportFont(16));
  const std::string title = ReportTitle(form_.DataFilePath);
  canvas->TextOut(m, m, title);
  int y = m + canvas->TextHeight(title);
  canvas->SetFont(ReportFont(10));
  canvas->TextOut(m + g.width - canvas->TextWidth(dateTime_), y - canvas->TextHeight(dateTime_), dateTime_);
  const std::string path = "(" + form_.DataFilePath + ")";
  canvas->TextOut(m, y, path);
  y += canvas->TextHeight(path);

  canvas->SetFont(ReportFont(10));
  const int h = canvas->TextHeight("0");

  if (choices_.methodDetails) {
    y = PrintLines(y, PrintedNoteLines(choices_.notes));
    y = PrintLines(y, ReportSettingsLines(form_));
    y += h;
    y = PrintAnalyteTable(job_.Page(), m, y);
    // The injection table starts a page of its own when it would run past
    // the bottom.
    if (PrintInjectionTable(job_.Page(), m, y, g.width, false) > m + g.height) {
      PrintFooter();
      NewPage();
      y = m;
    }
    y = PrintInjectionTable(job_.Page(), m, y, g.width, true);
  }

  if (choices_.affinityTable) {
    bool anyCalcBound = false;
    for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
      if (!e.Ligands[f].FitOn) continue;
      const int fc = static_cast<int>(f);
      y = PlaceResultTable(
          y,
          [this, fc](Canvas& c, int x, int top, int w, int left, bool draw) {
            return PrintAffinityTable(c, x, top, w, left, draw, fc);
          },
          AffinityCheckLines(form_, fc));
      if (e.Ligands[f].CalcBound) anyCalcBound = true;
    }
    if (anyCalcBound)
      y = PlaceResultTable(y, [this](Canvas& c, int x, int top, int w, int left, bool draw) {
        return PrintPercentBoundTable(c, x, top, w, left, draw);
      });
  }

  if (choices_.kineticsTable) {
    for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
      if (e.Ligands[f].Model == 0) continue;
      const int fc = static_cast<int>(f);
      y = PlaceResultTable(
          y,
          [this, fc](Canvas& c, int x, int top, int w, int left, bool draw) {
            return PrintKineticsTable(c, x, top, w, left, draw, fc);
          },
          KineticCheckLines(form_, fc));
    }
  }
}

template <typename Table>
int TReportPrinter::PlaceResultTable(int y, Table table, const std::vector<std::string>& warnings) {
  const ReportGeometry g = Geometry();
  const int m = g.margin, bottom = m + g.height;
  // The warnings stay with their table: the table gives up the room they
  // take, up to half a page; more warnings go on over the next page.
  const int below = std::min(WarningsHeight(warnings), (bottom - m) / 2);
  if (table(job_.Page(), m, y, g.width, bottom - y - below, false) + below > bottom && y > m) {
    PrintFooter();
    NewPage();
    y = m;
  }
  y = table(job_.Page(), m, y, g.width, std::max(bottom - y - below, 0), true);
  return PrintWarnings(y, warnings);
}

int TReportPrinter::PrintAnalyteTable(Canvas& canvas, int x, int y) {
  UseTableTools(canvas);
  const char* heading = "Analytes";
  canvas.TextOut(x, y, heading);
  y += OneAndHalf(canvas.TextHeight(heading));
  const int r = OneAndHalf(canvas.TextHeight("0"));
  const TKelvarisGrid& grid = form_.CompoundGrid;
  const int columns = std::min(grid.ColCount(), 3);
  std::vector<std::vector<std::string>> rows;
  std::vector<int> widths(static_cast<std::size_t>(columns), 0);
  for (int row = 0; row < grid.RowCount(); ++row) {
    std::vector<std::string> cells;
    for (int c = 0; c < columns; ++c) {
      cells.push_back(grid.Cell(c, row));
      widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], canvas.TextWidth(cells.back()));
    }
    rows.push_back(std::move(cells));
  }
  for (int& w : widths) w += 100;
  return DrawCellRows(canvas, rows, widths, x, y, r);
}

int TReportPrinter::PrintInjectionTable(Canvas& canvas, int x, int y, int width, bool draw) {
  UseTableTools(canvas);
  const TKelvarisGrid& samples = form_.SampleGrid;
  const TKelvarisGrid& analytes = form_.InjAnalyteGrid;
  const bool prefixes = form_.CompoundGrid.RowCount() > 2;
  const int cols = samples.ColCount();
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < samples.RowCount(); ++row) {
    std::vector<std::string> cells;
    for (int c = 0; c < cols; ++c) {
      if (samples.GetHidden(c, row)) {
        cells.emplace_back("------");
      } else if (prefixes && row >= 1 && c >= 1 && analytes.InGrid(c, row) && !analytes.GetHidden(c, row)) {
        cells.push_back(analytes.Cell(c, row) + " - " + WithMicroSign(samples.Cell(c, row)));
      } else {
        cells.push_back(WithMicroSign(samples.Cell(c, row)));
      }
    }
    rows.push_back(std::move(cells));
  }

  const char* heading = "Injections";
  const int headingHeight = canvas.TextHeight(heading);
  if (draw) canvas.TextOut(x, y + 2 * headingHeight, heading);
  y += 2 * headingHeight + OneAndHalf(headingHeight);

  // Column 0 keeps its own width; the others share the widest. The font
  // shrinks until the shared columns fit the width (down to a size that
  // stays readable).
  constexpr int kSmallestFont = 4;
  std::vector<int> widths;
  for (;;) {
    int first = 0, shared = 0;
    for (const auto& cells : rows)
      for (int c = 0; c < cols; ++c) {
        const int w = canvas.TextWidth(cells[static_cast<std::size_t>(c)]);
        (c == 0 ? first : shared) = std::max(c == 0 ? first : shared, w);
      }
    first += 100;
    shared += 100;
    widths.assign(static_cast<std::size_t>(cols), shared);
    if (cols > 0) widths[0] = first;
    Font font = canvas.GetFont();
    if (cols * shared < width || font.size <= kSmallestFont) break;
    --font.size;
    canvas.SetFont(font);
  }
  const int r = OneAndHalf(canvas.TextHeight("0"));
  if (!draw) return y + static_cast<int>(rows.size()) * r;
  return DrawCellRows(canvas, rows, widths, x, y, r);
}

int TReportPrinter::PrintAffinityTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw,
                                       int flowCell) {
  UseTableTools(canvas);
  const TExperiment& e = form_.Experiment;
  const int analytes = form_.CompoundGrid.RowCount() - 1;
  bool twoSites = false;
  for (int k = 1; k <= analytes; ++k)
    if (AffinityTexts(e, k, flowCell, false)[1].find(kNotComputed) == std::string::npos) twoSites = true;
  // Per analyte: KD, its interval, Rmax, then the same for the second site.
  std::vector<std::array<std::string, 6>> rows;
  for (int k = 1; k <= analytes; ++k) {
    const auto kd = AffinityTexts(e, k, flowCell, false);
    const auto rmax = RmaxTexts(e, k, flowCell);
    rows.push_back({WithMicroSign(kd[0]), WithMicroSign(HeldAffinityKDInterval(form_, k, flowCell, "kd", false)), rmax[0],
                    WithMicroSign(kd[1]), WithMicroSign(HeldAffinityKDInterval(form_, k, flowCell, "kd2", false)), rmax[1]});
  }
  TPrintGrid grid;
  grid.SetTitle("Affinity results: " + form_.FlowCellNameOf(flowCell));
  grid.SetCell(0, 0, "Analyte");
  for (int k = 1; k <= analytes; ++k) grid.SetCell(0, k, form_.AnalyteName(k));
  const char* const heads[] = {"KD", "95%", "Rmax (RU)", "KD2", "95%", "Rmax2 (RU)"};
  int column = 0;
  for (std::size_t c = 0; c < (twoSites ? 6u : 3u); ++c) {
    // An interval column only where some analyte has one held.
    if ((c == 1 || c == 4) && std::all_of(rows.begin(), rows.end(), [c](const auto& row) { return row[c].empty(); }))
      continue;
    grid.SetCell(++column, 0, heads[c]);
    for (int k = 1; k <= analytes; ++k) grid.SetCell(column, k, rows[static_cast<std::size_t>(k - 1)][c]);
  }
  return draw ? grid.Draw(canvas, x, y, width, heightLeft) : y + grid.Height(canvas);
}

int TReportPrinter::PrintPercentBoundTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw) {
  UseTableTools(canvas);
  const TExperiment& e = form_.Experiment;
  const int analytes = form_.CompoundGrid.RowCount() - 1;
  TPrintGrid grid;
  grid.SetTitle("Percent Bound");
  grid.SetCell(0, 0, "[Protein]");
  grid.SetCell(0, 1, "[Drug]");
  grid.SetCell(0, 2, "Analyte");
  for (int k = 1; k <= analytes; ++k) grid.SetCell(0, 2 + k, WithoutLeadingBlanks(form_.AnalyteName(k)));
  // A column per qualifying flow cell, in order; the others take no room.
  int col = 0;
  for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
    const TLigand& l = e.Ligands[f];
    if (!l.FitOn || !l.CalcBound) continue;
    const int cell = static_cast<int>(f);
    ++col;
    grid.SetCell(col, 0, WithMicroSign(l.ProteinConcentration));
    grid.SetCell(col, 1, WithMicroSign(l.DrugConcentration));
    grid.SetCell(col, 2, form_.FlowCellNameOf(cell));
    for (int k = 1; k <= analytes; ++k) grid.SetCell(col, 2 + k, AffinityTexts(e, k, cell, false)[2]);
  }
  return draw ? grid.Draw(canvas, x, y, width, heightLeft) : y + grid.Height(canvas);
}

namespace {

// The slots under the kinetics table's headers; negative for the computed
// columns.
constexpr int kHalfLife = -1, kKD = -2;
using KineticColumns = std::vector<std::pair<const char*, int>>;

// The columns of a model's table. The headers name the units; rates of
// curves whose concentrations are masses carry theirs in each cell, so
// their headers name none. The KD cells always carry their unit.
KineticColumns KineticTableColumns(const TExperiment& e, int flowCell, int model) {
  bool mass = false;
  for (std::size_t raw = 0; raw < e.CurveInfo.size(); ++raw)
    mass = mass || (e.CurveInfo[raw].FlowCell == flowCell && KineticInMass(e, static_cast<int>(raw)));
  const char* km = mass ? "k^m" : "k^m^ (RU/(M\xC2\xB7s))";
  const char* ka = mass ? "k^a" : "k^a^ (1/(M\xC2\xB7s))";
  const char* ka1 = mass ? "k^a1" : "k^a1^ (1/(M\xC2\xB7s))";
  const char* ka2 = mass ? "k^a2" : "k^a2^ (1/(M\xC2\xB7s))";
  switch (model) {
    case 1: return {{"k^d^ (1/s)", ksKd}, {"t^1/2^ (s)", kHalfLife}};
    case 2: return {{ka, ksKa}, {"k^d^ (1/s)", ksKd}, {"R^max^ (RU)", ksRmax}, {"K^D", kKD}};
    case kmHeterogeneous:
      return {{ka1, ksKa},           {"k^d1^ (1/s)", ksKd},         {"R^max1^ (RU)", ksRmax}, {ka2, ksKa2},
              {"k^d2^ (1/s)", ksKd2}, {"R^max2^ (RU)", ksRmax2}, {"K^D1", kKD}};
    case kmBivalent:
      return {{ka1, ksKa},          {"k^d1^ (1/s)", ksKd},     {"k^a2^ (1/(RU\xC2\xB7s))", ksKa2},
              {"k^d2^ (1/s)", ksKd2}, {"R^max^ (RU)", ksRmax}, {"K^D1", kKD}};
    case kmTwoState:
      return {{ka1, ksKa},           {"k^d1^ (1/s)", ksKd},      {"k^a2^ (1/s)", ksKa2},
              {"k^d2^ (1/s)", ksKd2}, {"R^max^ (RU)", ksRmax}, {"K^D", kKD}};
    case kmDrift:
      return {{ka, ksKa}, {"k^d^ (1/s)", ksKd}, {"R^max^ (RU)", ksRmax}, {"drift (RU/s)", ksDrift}, {"K^D", kKD}};
    default: return {{km, ksKm}, {ka, ksKa}, {"k^d^ (1/s)", ksKd}, {"R^max^ (RU)", ksRmax}, {"K^D", kKD}};
  }
}

// Whether a curve has a parameter of the model that is not linked to
// another curve's, and so a row of its own.
bool HasOwnParameters(const TCurveKinetics& r, int model) {
  switch (model) {
    case 1: return !r.slot[ksKd].linked;
    case 2: return !(r.slot[ksKa].linked && r.slot[ksKd].linked && r.slot[ksRmax].linked);
    case 3: return !(r.slot[ksKm].linked && r.slot[ksKa].linked && r.slot[ksKd].linked && r.slot[ksRmax].linked);
    default:
      for (int slot : {ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2, ksDrift})
        if (ModelUsesSlot(model, slot) && !r.slot[slot].linked) return true;
      return false;
  }
}

// The raw curves of an analyte on a flow cell that have a concentration,
// in stage order.
std::vector<int> AnalyteCurves(const TExperiment& e, int flowCell, int analyte) {
  const TCurveSet& set = e.Stage(stKinetics);
  std::vector<int> curves;
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    if (raw < 0 || raw >= static_cast<int>(e.CurveInfo.size()) || raw >= static_cast<int>(e.Kinetics.size()))
      continue;
    const TCurveInfo& info = e.CurveInfo[static_cast<std::size_t>(raw)];
    if (info.FlowCell == flowCell && info.Concentration > 0 && info.Analyte == analyte) curves.push_back(raw);
  }
  return curves;
}

// One cell of a curve's row: a parameter, its half-life or its KD.
std::string KineticCellText(const TExperiment& e, int raw, int slot, double rateUpperLimit) {
  const TCurveKinetics& r = e.Kinetics[static_cast<std::size_t>(raw)];
  if (slot == kHalfLife) {
    const double kd = r.slot[ksKd].value;
    return kd > 0 ? FormatShortestWithError(0, std::log(2.0) / kd) : std::string();
  }
  if (slot == kKD)
    return r.slot[ksKa].value > 0 ? WithMicroSign(KineticKDText(r, false, KineticInMass(e, raw), rateUpperLimit))
                                  : std::string();
  return ParameterText(r, slot, KineticInMass(e, raw));
}

// The interval of a curve's cell, written as the cell's value is; empty
// when none is held (and for the half-life, which is not fitted).
std::string KineticIntervalCell(const std::vector<ParameterInterval>& intervals, int model, int slot, bool mass) {
  const std::string name = slot == kKD ? "KD" : slot < 0 ? "" : KineticSlotName(model, slot);
  if (name.empty()) return std::string();
  for (const ParameterInterval& p : intervals)
    if (p.name == name) return slot == kKD ? WithMicroSign(ConcentrationIntervalText(p, false, mass)) : IntervalText(p);
  return std::string();
}

// A row of the kinetics table: its name, and per column its cell and its
// interval.
struct KineticTableRow {
  std::string name;
  std::vector<std::string> cells, intervals;
};

// A row per curve with parameters of its own; an analyte whose curves all
// share another's gets one row from its first curve.
std::vector<KineticTableRow> KineticTableRows(const TMainForm& form, int flowCell, int model,
                                              const KineticColumns& columns) {
  const TExperiment& e = form.Experiment;
  const FitIntervals* held = form.HeldKineticIntervals().Of(flowCell);
  std::vector<KineticTableRow> rows;
  const int analytes = form.CompoundGrid.RowCount() - 1;
  for (int k = 1; k <= analytes; ++k) {
    const std::vector<int> curves = AnalyteCurves(e, flowCell, k);
    if (curves.empty()) continue;
    std::vector<int> own;
    for (int raw : curves)
      if (HasOwnParameters(e.Kinetics[static_cast<std::size_t>(raw)], model)) own.push_back(raw);
    const std::size_t n = own.size();
    if (n == 0) own.push_back(curves.front());
    for (int raw : own) {
      const std::string name = form.AnalyteName(k);
      KineticTableRow row{n < 2 ? name : name + " (" + std::to_string(raw + 1) + ")", {}, {}};
      // A curve that follows another's rates shows that curve's intervals.
      const std::vector<ParameterInterval> intervals =
          held ? CurveIntervals(*held, e.Kinetics, raw) : std::vector<ParameterInterval>();
      for (const auto& column : columns) {
        row.cells.push_back(KineticCellText(e, raw, column.second, form.KineticFitControl.rateUpperLimit));
        row.intervals.push_back(KineticIntervalCell(intervals, model, column.second, KineticInMass(e, raw)));
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace

int TReportPrinter::PrintKineticsTable(Canvas& canvas, int x, int y, int width, int heightLeft, bool draw,
                                       int flowCell) {
  const TExperiment& e = form_.Experiment;
  if (flowCell <= 0 || flowCell >= static_cast<int>(e.Ligands.size())) return y;
  const int model = e.Ligands[static_cast<std::size_t>(flowCell)].Model;
  if (model < 1 || model >= kKineticModels || !e.StageExists(stKinetics)) return y;
  UseTableTools(canvas);
  const KineticColumns columns = KineticTableColumns(e, flowCell, model);

  TPrintGrid grid;
  // The fit's status beside its numbers: a failed fit or a rate at its
  // limit must not read as a result.
  // A method saved before fits kept their status holds only that the fit ran.
  std::string status = form_.KineticStatusText(flowCell);
  if (status.empty()) status = e.Ligands[static_cast<std::size_t>(flowCell)].FitDone ? "fitted" : "not fitted";
  grid.SetTitle("Kinetics results: " + form_.FlowCellNameOf(flowCell) + " (" + status + ")");
  grid.SetCell(0, 0, "Analyte");
  for (std::size_t c = 0; c < columns.size(); ++c) grid.SetCell(static_cast<int>(c) + 1, 0, columns[c].first);
  // A row with intervals held is followed by a row of them, each under its
  // value: as columns they would double the table's width.
  int row = 0;
  for (const KineticTableRow& r : KineticTableRows(form_, flowCell, model, columns)) {
    grid.SetCell(0, ++row, r.name);
    for (std::size_t c = 0; c < columns.size(); ++c) grid.SetCell(static_cast<int>(c) + 1, row, r.cells[c]);
    if (std::all_of(r.intervals.begin(), r.intervals.end(), [](const std::string& i) { return i.empty(); })) continue;
    grid.SetCell(0, ++row, "95%");
    for (std::size_t c = 0; c < columns.size(); ++c) grid.SetCell(static_cast<int>(c) + 1, row, r.intervals[c]);
  }
  return draw ? grid.Draw(canvas, x, y, width, heightLeft) : y + grid.Height(canvas);
}

void TReportPrinter::PrintGraphs() {
  const ReportGeometry g = Geometry();
  const int m = g.margin, W = g.width, H = g.height;
  TExperiment& e = form_.Experiment;
  int d = W / 2, e3 = H / 3;

  if (form_.ShowLigandButton.Checked() && form_.ShowAnalyteButton.Checked() && form_.FcListBox.ItemIndex() <= 0 &&
      form_.AnalyteListBox.ItemIndex() <= 0 && !choices_.standardGraph) {
    // One column per flow cell with curves on the page.
    int k = 0;
    if (e.StageExists(stResult)) {
      const TCurveSet& set = e.Stage(stResult);
      for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
        bool has = false;
        for (int c = 0; c < set.CurveCount && !has; ++c) {
          const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
          has = (set.CurveFlags[static_cast<std::size_t>(c)] & pcRemoved) == 0 && raw >= 0 &&
                raw < static_cast<int>(e.CurveInfo.size()) &&
                e.CurveInfo[static_cast<std::size_t>(raw)].FlowCell == static_cast<int>(f);
        }
        if (has) ++k;
      }
    }
    if (k == 0) return;
    d = W / k;
    e3 = H / (k + 2);
  }
  const int graphHeight = 5 * e3 / 6;
  int flags = PlotPrinter;
  if (!choices_.colour) flags |= PlotMonochrome;
  if (!choices_.independentScale) flags |= PlotCommonScale;

  int px = m, py = m;
  if (choices_.standardGraph) {
    form_.PrintStandardGraph(job_.Page(), Rect{px, py, px + d, py + graphHeight}, choices_.colour);
    px += d;
    if (px > W) {
      px = m;
      py += e3;
    }
  }
  bool breakPending = false;
  for (const auto& plot : form_.ResultPlots) {
    if (breakPending) {
      PrintFooter();
      NewPage();
      py = m;
      breakPending = false;
    }
    plot->Plot(job_.Page(), px, py, d, graphHeight, flags);
    // The printout left the graph laid out for paper; the screen lays it out again.
    plot->Invalidate();
    px += d;
    if (px > W) {
      px = m;
      py += e3;
      if (py > H) breakPending = true;
    }
  }
}

void TReportPrinter::PrintFooter() {
  if (!choices_.pageName && !choices_.pageNumbers) return;
  Canvas& canvas = job_.Page();
  const ReportGeometry g = Geometry();
  canvas.SetFont(ReportFont(10));
  canvas.SetBrush(Brush{colours::White, BrushStyle::Clear});
  const int top = g.FooterTop();
  if (choices_.pageName && !form_.DataFilePath.empty()) canvas.TextOut(g.margin, top, ReportTitle(form_.DataFilePath));
  if (choices_.pageNumbers) {
    const std::string number = std::to_string(page_);
    canvas.TextOut(g.margin + g.width - canvas.TextWidth(number), top, number);
  }
}

}  // namespace kelvaris
