// What the Kinetics and Affinity pages show of a fit besides its table: the
// held profile intervals of the selected flow cell beside the values with
// their standard errors, and the checks that trip, a line each.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_texts.h"
#include "analysis/display_units.h"
#include "analysis/entry_checks.h"
#include "analysis/fit_check_format.h"
#include "analysis/interval_texts.h"
#include "analysis/kinetic_flow_cell_fit.h"
#include "analysis/kinetic_texts.h"
#include "app/busy_scope.h"
#include "app/main_form.h"
#include "model/numbers.h"

namespace kelvaris {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// What a flow cell without held intervals lists; the rows point into the
// list they come from, so it must outlive them.
const std::vector<ParameterInterval> kNone;

// One row of an intervals table.
struct IntervalRow {
  std::string name;   // whose parameter: "Analyte 1 ka"
  std::string value;  // as the page's table writes it, with its standard error
  IntervalNumber number;  // writes a bound; empty for three significant digits
  const ParameterInterval* interval = nullptr;
};

// Header, then one read-only row per interval; hidden when there are none.
void FillIntervalGrid(TKelvarisGrid& grid, const std::vector<IntervalRow>& rows) {
  grid.ClearAll();
  grid.SetColCount(4);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.SetFixedRows(1);
  grid.SetFixedCols(1);
  grid.SetEditingAllowed(false);
  for (int c = 0; c < 4; ++c) grid.SetReadOnlyCol(c, true);
  // Narrow enough for the Affinity page's side panel.
  grid.SetDefaultColWidth(66);
  grid.SetColWidth(0, 92);
  grid.SetCell(1, 0, "Value");
  grid.SetCell(2, 0, "95% lower");
  grid.SetCell(3, 0, "95% upper");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid.SetCell(0, r, rows[i].name);
    grid.SetCell(1, r, rows[i].value);
    grid.SetCell(2, r, IntervalSideText(rows[i].interval->lower, false, rows[i].number));
    grid.SetCell(3, r, IntervalSideText(rows[i].interval->upper, true, rows[i].number));
  }
  grid.SetVisible(!rows.empty());
}

// The lines of a checks box: each finding led by its label when there is
// one, a line said already (the same finding reached from another curve of
// the set) not again.
class CheckLines {
 public:
  void Add(std::string_view label, const FitFinding& finding) {
    std::string line = WithLabel(label, finding.text);
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
  }
  std::string Text() const {
    std::string text;
    for (const std::string& line : lines_) text += (text.empty() ? "" : "\n") + line;
    return text;
  }

 private:
  std::vector<std::string> lines_;
};

void ShowChecks(EditBox& box, const std::string& text) {
  if (box.Text() != text) box.SetText(text);
  box.SetVisible(!text.empty());
}

// The slot a kinetic interval's name stands for under the owner's model,
// -1 for KD.
int KineticSlotOf(int model, std::string_view name) { return KineticSlotNamed(model, name); }

// As the interval names the slot, but Rmax as the table writes it.
std::string KineticParameterLabel(int model, int slot) {
  if (slot < 0) return model == kmHeterogeneous || model == kmBivalent ? "KD1" : "KD";
  std::string label = KineticSlotName(model, slot);
  if (label.starts_with("rmax")) label[0] = 'R';
  return label;
}

// Three significant digits, as the other bounds have.
double ThreeDigits(double value) {
  if (value == 0 || !std::isfinite(value)) return value;
  const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 2);
  return std::round(value / scale) * scale;
}

// KD as a concentration, molar or for a mass concentration in its unit,
// in exponent form without units when the table has none.
IntervalNumber ConcentrationNumber(bool mass, bool noUnits) {
  return [mass, noUnits](double bound) {
    const double value = ThreeDigits(bound);
    if (mass) return WithMicroSign(noUnits ? FormatMassExponent(value) : FormatMass(value));
    return WithMicroSign(noUnits ? FormatMolarExponent(value) : FormatMolar(value));
  };
}

// The rates of a curve in g/L carry their unit, as the table's cells do.
IntervalNumber KineticNumber(int model, int slot, bool mass) {
  const bool perConcentration = slot == ksKa || (slot == ksKa2 && model == kmHeterogeneous);
  const char* unit = !mass ? "" : perConcentration ? " L/g/s" : slot == ksKm ? " RU L/g/s" : "";
  if (*unit == 0) return {};
  return [unit](double value) { return CheckNumber(value) + unit; };
}

// The name of a curve's table row, or its analyte's.
std::string KineticRowLabel(const TMainForm& form, int raw) {
  const int row = form.Experiment.Kinetics[Index(raw)].tableRow;
  if (row > 0 && row < form.KinGrid.RowCount()) return form.KinGrid.Cell(0, row);
  return form.AnalyteName(form.Experiment.CurveInfo[Index(raw)].Analyte);
}

// The name the page gives a curve: its table row's, or for a curve without
// a row of its own the analyte with the curve's number.
std::string KineticCurveLabel(const TMainForm& form, const std::vector<int>& rowCurves, int raw) {
  const int row = form.Experiment.Kinetics[Index(raw)].tableRow;
  if (row > 0 && Index(row) < rowCurves.size() && rowCurves[Index(row)] == raw) return KineticRowLabel(form, raw);
  return form.AnalyteName(form.Experiment.CurveInfo[Index(raw)].Analyte) + " (" + std::to_string(raw + 1) + ")";
}

// Rules 3 to 6 judge the set of curves sharing the rates, that is the row.
bool AboutTheSet(const FitFinding& finding) {
  return finding.rule >= fcSlowDissociation && finding.rule <= fcShortOfKD;
}

}  // namespace

void TMainForm::FillKineticIntervalGrid(int f) {
  BusyScope busy(Experiment);
  const FitIntervals* held = HeldKineticIntervals().Of(f);
  std::vector<IntervalRow> rows;
  const std::vector<TCurveKinetics>& records = Experiment.Kinetics;
  for (const ParameterInterval& p : held ? held->parameters : kNone) {
    if (p.owner < 0 || Index(p.owner) >= records.size()) continue;
    const TCurveKinetics& record = records[Index(p.owner)];
    const bool mass = KineticInMass(Experiment, p.owner);
    const int slot = KineticSlotOf(record.model, p.name);
    IntervalRow row{KineticCurveLabel(*this, kinRowCurves_, p.owner) + " " + KineticParameterLabel(record.model, slot),
                    "", {}, &p};
    if (slot < 0) {
      row.value = WithMicroSign(KineticKDText(record, KineticsNoUnits, mass, KineticFitControl.rateUpperLimit));
      row.number = ConcentrationNumber(mass, KineticsNoUnits);
    } else {
      row.value = ParameterText(record, slot, mass);
      if (row.value.empty()) row.value = FormatShortestWithError(record.slot[slot].error, record.slot[slot].value);
      row.number = KineticNumber(record.model, slot, mass);
    }
    rows.push_back(std::move(row));
  }
  // In the parameter table's order: by row, then as its columns, KD last.
  std::vector<int> owners;
  for (const IntervalRow& row : rows)
    if (std::find(owners.begin(), owners.end(), row.interval->owner) == owners.end()) owners.push_back(row.interval->owner);
  auto rank = [&](const IntervalRow& row) {
    const int owner = row.interval->owner;
    const int slot = KineticSlotOf(records[Index(owner)].model, row.interval->name);
    const int place = static_cast<int>(std::find(owners.begin(), owners.end(), owner) - owners.begin());
    return place * 100 + (slot < 0 ? 99 : slot);
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const IntervalRow& a, const IntervalRow& b) { return rank(a) < rank(b); });
  FillIntervalGrid(KinIntervalGrid, rows);
}

void TMainForm::FillKineticChecks(int f) {
  CheckLines lines;
  int first = -1, last = -1;
  const TLigand* ligand = f < static_cast<int>(Experiment.Ligands.size()) ? &Experiment.Ligands[Index(f)] : nullptr;
  if (ligand && ligand->Model != 0 && FlowCellPositions(Experiment, f, first, last)) {
    const TCurveSet& set = Experiment.Stage(stKinetics);
    std::vector<int> positions;
    for (int c = first; c <= last; ++c)
      if (Experiment.Kinetics[Index(set.SourceCurve[Index(c)])].model != 0) positions.push_back(c);
    // Which curve or row a finding is about matters once the flow cell has several curves.
    const bool several = positions.size() > 1;
    for (int c : positions) {
      const int raw = set.SourceCurve[Index(c)];
      for (const FitFinding& finding :
           KineticCurveChecks(Experiment, c, KineticFitControl.rateUpperLimit, HeldKineticIntervals().Of(f))) {
        const std::string label = !several              ? std::string()
                                  : AboutTheSet(finding) ? KineticRowLabel(*this, raw)
                                                         : KineticCurveLabel(*this, kinRowCurves_, raw);
        lines.Add(label, finding);
      }
    }
  }
  BusyScope busy(Experiment);
  ShowChecks(KinChecksBox, lines.Text());
}

namespace {

// The analytes of the flow cell's affinity results, in stage order.
std::vector<int> AffinityAnalytes(const TExperiment& e, int f) {
  std::vector<int> analytes;
  if (!e.StageExists(stAffinity) || e.Stage(stAffinity).Capacity < kAffinitySlots) return analytes;
  const TCurveSet& set = e.Stage(stAffinity);
  for (int c = 0; c < set.CurveCount; ++c) {
    const std::uint32_t* flags = set.FlagsOf(c);
    const int analyte = static_cast<int>(flags[apAnalyte]);
    if (static_cast<int>(flags[apFlowCell]) != f) continue;
    if (std::find(analytes.begin(), analytes.end(), analyte) == analytes.end()) analytes.push_back(analyte);
  }
  return analytes;
}

}  // namespace

void TMainForm::FillAffinityIntervalGrid(int f) {
  BusyScope busy(Experiment);
  const FitIntervals* held = HeldAffinityIntervals().Of(f);
  std::vector<IntervalRow> rows;
  const IntervalNumber ru = [](double value) { return FormatFixedWithError(0, value); };
  for (const ParameterInterval& p : held ? held->parameters : kNone) {
    if (p.owner == 0) {
      const TLigand& ligand = Experiment.Ligands[Index(f)];
      rows.push_back({"global Rmax",
                      FormatFixedWithError(ligand.GlobalRmaxFitted ? ligand.GlobalRmaxError : 0, ligand.GlobalRmax), ru,
                      &p});
      continue;
    }
    const std::array<std::string, 4> kd = AffinityTexts(Experiment, p.owner, f, AffinityNoUnits);
    const std::array<std::string, 2> rmax = RmaxTexts(Experiment, p.owner, f);
    const bool mass = AffinityInMass(Experiment, FindAffinityResult(Experiment, p.owner, f));
    const std::string name = AnalyteName(p.owner) + " ";
    if (p.name == "kd" || p.name == "kd2") {
      const bool second = p.name == "kd2";
      rows.push_back({name + (second ? "KD2" : "KD1"), WithMicroSign(kd[second ? 1 : 0]),
                      ConcentrationNumber(mass, AffinityNoUnits), &p});
    } else {
      const bool second = p.name == "rmax2";
      rows.push_back({name + (second ? "Rmax2" : "Rmax1"), rmax[second ? 1 : 0], ru, &p});
    }
  }
  FillIntervalGrid(AffinityIntervalGrid, rows);
}

void TMainForm::FillAffinityChecks(int f) {
  CheckLines lines;
  const bool on = f < static_cast<int>(Experiment.Ligands.size()) && Experiment.Ligands[Index(f)].FitOn;
  const std::vector<int> analytes = on ? AffinityAnalytes(Experiment, f) : std::vector<int>{};
  for (int analyte : analytes)
    for (const FitFinding& finding : AffinityEntryChecks(Experiment, analyte, f, HeldAffinityIntervals().Of(f))) {
      // The shared Rmax is the flow cell's, not the analyte's: said once.
      const bool shared = finding.parameters == std::vector<std::string>{"global Rmax"};
      lines.Add(analytes.size() > 1 && !shared ? AnalyteName(analyte) : "", finding);
    }
  BusyScope busy(Experiment);
  ShowChecks(AffinityChecksBox, lines.Text());
}

}  // namespace kelvaris
