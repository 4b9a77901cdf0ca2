#include "cli/json_summary.h"

#include <algorithm>
#include <span>

#include "analysis/affinity_entries.h"
#include "analysis/affinity_stage.h"
#include "analysis/affinity_texts.h"
#include "analysis/curve_intervals.h"
#include "analysis/entry_checks.h"
#include "analysis/fit_limits.h"
#include "analysis/kinetic_texts.h"
#include "model/bound_slots.h"
#include "model/stage.h"
#include "model/text_encoding.h"

namespace kelvaris {

using nlohmann::ordered_json;

namespace {

// The unit of concentrations and KDs; ka is per that unit and second.
constexpr const char* kMolarUnit = "M";
constexpr const char* kMassUnit = "g/L";

const char* IconName(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return "none";
    case MsgIcon::Warning: return "warning";
    case MsgIcon::Question: return "question";
  }
  return "none";
}

// A grid's rows of cells: a plain cell is its text; a blocked or hidden
// cell is an object that says so.
ordered_json GridCells(const TKelvarisGrid& grid) {
  ordered_json rows = ordered_json::array();
  for (int r = 0; r < grid.RowCount(); ++r) {
    ordered_json row = ordered_json::array();
    for (int c = 0; c < grid.ColCount(); ++c) {
      const bool blocked = grid.GetBlocked(c, r);
      const bool hidden = grid.GetHidden(c, r);
      if (!blocked && !hidden) {
        row.push_back(grid.Cell(c, r));
        continue;
      }
      ordered_json cell = {{"text", grid.Cell(c, r)}};
      if (blocked) cell["blocked"] = true;
      if (hidden) cell["hidden"] = true;
      row.push_back(cell);
    }
    rows.push_back(row);
  }
  return rows;
}

ordered_json CurveSummary(const TExperiment& e, int stage, int c, const SummaryOptions& options) {
  const TCurveSet& set = e.Stage(stage);
  const int source = set.SourceCurve[c];
  const int n = set.PointCount[c];
  ordered_json curve;
  curve["source"] = source;
  if (source >= 0 && source < static_cast<int>(e.CurveInfo.size())) {
    const TCurveInfo& info = e.CurveInfo[source];
    curve["flow_cell"] = info.FlowCell;
    curve["injection"] = info.Injection;
    curve["analyte"] = info.Analyte;
    curve["concentration"] = info.Concentration;
    if (info.MassConcentration) curve["concentration_unit"] = kMassUnit;
    curve["injection_time"] = info.InjectionTime;
    curve["auto_injection"] = info.AutoInjection;
  }
  curve["flags"] = set.CurveFlags[c];
  curve["points"] = n;
  const double* t = set.TimeOf(c);
  const double* r = set.ResponseOf(c);
  if (n > 0) {
    curve["time"] = {t[0], t[n - 1]};
    curve["response"] = {r[0], r[n - 1]};
  } else {
    curve["time"] = ordered_json::array();
    curve["response"] = ordered_json::array();
  }
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += r[i];
  curve["sum"] = sum;
  if (options.points) {
    curve["t"] = std::vector<double>(t, t + n);
    curve["r"] = std::vector<double>(r, r + n);
    const TPointFlags* f = set.FlagsOf(c);
    curve["f"] = std::vector<TPointFlags>(f, f + n);
  }
  return curve;
}

}  // namespace

ordered_json ControlValue(const Control& control) {
  switch (control.Kind()) {
    case ControlKind::EditBox: return static_cast<const EditBox&>(control).Text();
    case ControlKind::CheckBox: return static_cast<const CheckBox&>(control).Checked();
    case ControlKind::RadioGroup: return static_cast<const RadioGroup&>(control).ItemIndex();
    case ControlKind::ComboBox:
    case ControlKind::ListBox: return static_cast<const ComboBox&>(control).ItemIndex();
    case ControlKind::UpDown: return static_cast<const UpDown&>(control).Position();
    case ControlKind::Action: {
      const auto& a = static_cast<const Action&>(control);
      return a.Checkable() ? ordered_json(a.Checked()) : ordered_json(nullptr);
    }
    case ControlKind::ProgressBar: return static_cast<const ProgressBar&>(control).Position();
    // A label's text; the warning panels show theirs only when it is not empty.
    case ControlKind::Label: return control.Caption();
    default: return nullptr;
  }
}

namespace {

// The intervals of `owner`'s parameters (every one for an owner below 0)
// by name, [lower, upper] with null for an open side.
ordered_json IntervalsJson(std::span<const ParameterInterval> parameters, int owner) {
  auto side = [](const IntervalSide& s) { return s.open ? ordered_json(nullptr) : ordered_json(s.value); };
  ordered_json out = ordered_json::object();
  for (const ParameterInterval& p : parameters)
    if (owner < 0 || p.owner == owner) out[p.name] = {side(p.lower), side(p.upper)};
  return out;
}

// An entry's intervals; "intervals_complete": false joins them only when
// their computation was stopped, or failed, before the last.
void PutIntervals(ordered_json& entry, const FitIntervals& fit, ordered_json intervals) {
  entry["intervals"] = std::move(intervals);
  if (!fit.complete) entry["intervals_complete"] = false;
}

// The fit of every flow cell whose affinity fit is on, and its results per
// analyte as stage 10 holds them (every entry of an analyte carries them).
// Where the page shows "---" (no fit, or the fit failed or was refused) the
// numbers are null: the entries then hold starting values, and the shared
// Rmax that of an earlier fit.
void AddAffinity(const TMainForm& form, ordered_json& j) {
  const TExperiment& e = form.Experiment;
  ordered_json cells = ordered_json::array();
  ordered_json results = ordered_json::array();
  const bool staged = e.StageExists(stAffinity) && e.Stage(stAffinity).Capacity >= kAffinitySlots;
  auto result = [](bool known, double value) { return known ? ordered_json(value) : ordered_json(nullptr); };
  for (std::size_t f = 1; f < e.Ligands.size(); ++f) {
    const TLigand& ligand = e.Ligands[f];
    if (!ligand.FitOn) continue;
    const int cell = static_cast<int>(f);
    // Some analyte of the flow cell has a result: its last fit ran.
    bool fitted = false;
    for (int c = 0; staged && !fitted && c < e.Stage(stAffinity).CurveCount; ++c) {
      const int analyte = static_cast<int>(e.Stage(stAffinity).FlagsOf(c)[apAnalyte]);
      fitted = FindAffinityResult(e, analyte, cell) >= 0;
    }
    const bool global = fitted && GlobalRmaxInUse(e, cell);
    const std::vector<std::string>& warnings = form.AffinityWarnings();
    cells.push_back({{"flow_cell", static_cast<int>(f)},
                     {"global_rmax", result(global, ligand.GlobalRmax)},
                     {"global_rmax_error", result(global && ligand.GlobalRmaxFitted, ligand.GlobalRmaxError)},
                     {"warning", f < warnings.size() ? warnings[f] : std::string()}});
    const FitIntervals* intervals = form.HeldAffinityIntervals().Of(cell);
    if (intervals) PutIntervals(cells.back(), *intervals, IntervalsJson(intervals->parameters, 0));
    if (!staged) continue;
    const TCurveSet& set = e.Stage(stAffinity);
    std::vector<int> done;
    for (int c = 0; c < set.CurveCount; ++c) {
      const std::uint32_t* flags = set.FlagsOf(c);
      const int analyte = static_cast<int>(flags[apAnalyte]);
      if (flags[apFlowCell] != f || std::find(done.begin(), done.end(), analyte) != done.end()) continue;
      done.push_back(analyte);
      const int q = FindAffinityResult(e, analyte, cell);
      const bool known = q >= 0;
      const bool two = known && (set.FlagsOf(q)[apTwoSites] & apbOn);
      const double* t = set.TimeOf(known ? q : c);  // read only when known
      const double* r = set.ResponseOf(known ? q : c);
      const auto texts = AffinityTexts(e, analyte, static_cast<int>(f), form.AffinityNoUnits);
      const auto rmax = RmaxTexts(e, analyte, static_cast<int>(f));
      results.push_back({{"flow_cell", static_cast<int>(f)},
                         {"analyte", analyte},
                         {"concentration_unit", AffinityInMass(e, known ? q : c) ? kMassUnit : kMolarUnit},
                         {"kd", result(known, t[atKd1])},
                         {"kd_error", result(known, t[atKd1Error])},
                         {"kd2", result(two, t[atKd2])},
                         {"kd2_error", result(two, t[atKd2Error])},
                         {"rmax1", result(known, r[arRmax1])},
                         {"rmax1_error", result(known, r[arRmax1Error])},
                         {"rmax2", result(two, r[arRmax2])},
                         {"rmax2_error", result(two, r[arRmax2Error])},
                         {"texts",
                          {{"kd1", texts[0]},
                           {"kd2", texts[1]},
                           {"bound1", texts[2]},
                           {"bound2", texts[3]},
                           {"rmax1", rmax[0]},
                           {"rmax2", rmax[1]}}}});
      if (intervals) PutIntervals(results.back(), *intervals, IntervalsJson(intervals->parameters, analyte));
      results.back()["checks"] = FindingTexts(AffinityEntryChecks(e, analyte, cell, intervals));
    }
  }
  if (!cells.empty()) j["affinity_flow_cells"] = cells;
  if (!results.empty()) j["affinity"] = results;
}

// Every stage 11 curve with a model: its flow cell, table row and
// parameters with their standard errors, its residual SD and the status of
// its flow cell's last fit.
void AddKinetics(const TMainForm& form, ordered_json& j) {
  const TExperiment& e = form.Experiment;
  if (!e.StageExists(stKinetics)) return;
  const TCurveSet& set = e.Stage(stKinetics);
  ordered_json curves = ordered_json::array();
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    if (raw < 0 || static_cast<std::size_t>(raw) >= e.Kinetics.size()) continue;
    const TCurveKinetics& r = e.Kinetics[static_cast<std::size_t>(raw)];
    if (r.model == 0) continue;
    const int flowCell = e.CurveInfo[static_cast<std::size_t>(raw)].FlowCell;
    ordered_json params = ordered_json::object();
    // The first models list every slot they always listed; the later ones
    // those they read, rates and amplitudes before the times.
    static constexpr int kFirstOrder[] = {ksKm, ksKa, ksKd, ksRmax, ksStart, ksStop, ksJump, ksA0};
    static constexpr int kLaterOrder[] = {ksKa, ksKd, ksRmax, ksKa2, ksKd2, ksRmax2, ksDrift, ksStart, ksStop, ksJump};
    for (int slot : r.model < kmHeterogeneous ? std::span<const int>(kFirstOrder) : std::span<const int>(kLaterOrder))
      if (r.model < kmHeterogeneous || ModelUsesSlot(r.model, slot))
        params[KineticSlotName(r.model, slot)] = {r.slot[slot].value, r.slot[slot].error};
    ResidualSum own;
    own.Add(r);
    // The rates this curve's own fit left at a limit, by name.
    ordered_json atLimit = ordered_json::array();
    const int self[] = {raw};
    for (const RateAtLimit& limit : RatesAtLimits(e.Kinetics, self, form.KineticFitControl.rateUpperLimit))
      atLimit.push_back(KineticSlotName(r.model, limit.slot));
    const bool mass = KineticInMass(e, raw);
    curves.push_back({{"flow_cell", flowCell},
                      {"source", raw},
                      {"row", r.tableRow},
                      {"model", r.model},
                      {"concentration_unit", mass ? kMassUnit : kMolarUnit},
                      {"params", params},
                      {"res_sd", own.Value()},
                      {"kd_text", r.model >= 2 ? KineticKDText(r, form.KineticsNoUnits, mass, form.KineticFitControl.rateUpperLimit) : std::string()},
                      {"status", form.KineticStatusText(flowCell)},
                      {"at_limit", atLimit}});
    const FitIntervals* intervals = form.HeldKineticIntervals().Of(flowCell);
    // A curve that follows another's rates shows that curve's intervals.
    if (intervals) PutIntervals(curves.back(), *intervals, IntervalsJson(CurveIntervals(*intervals, e.Kinetics, raw), -1));
    curves.back()["checks"] =
        FindingTexts(KineticCurveChecks(e, c, form.KineticFitControl.rateUpperLimit, intervals));
  }
  j["kinetics"] = curves;
}

// The Result page's graphs in page order, by the names --plot and --export take.
void AddResultGraphs(const TMainForm& form, ordered_json& j) {
  if (form.ResultPlots.empty()) return;
  ordered_json graphs = ordered_json::array();
  for (std::size_t i = 0; i < form.ResultPlots.size() && i < form.ResultData.Graphs.size(); ++i) {
    const ResultGraph& g = form.ResultData.Graphs[i];
    graphs.push_back({{"name", form.ResultPlots[i]->Name()},
                      {"title", form.ResultPlots[i]->PlotTitle()},
                      {"kind", ResultKindName(g.Kind)},
                      {"flow_cell", g.FlowCell},
                      {"analyte", g.Analyte},
                      {"curves", g.Curves}});
  }
  j["result"] = graphs;
}

}  // namespace

namespace {

// JSON text must be UTF-8, and names, cells and paths are bytes that are
// often Latin-1: every string and key is decoded as the window decodes it.
void DecodeTexts(ordered_json& j) {
  if (j.is_string()) {
    std::string& s = j.get_ref<std::string&>();
    if (!IsValidUtf8(s)) s = TextToUtf8(s);
  } else if (j.is_array()) {
    for (auto& item : j) DecodeTexts(item);
  } else if (j.is_object()) {
    ordered_json decoded = ordered_json::object();
    for (auto& item : j.items()) {
      DecodeTexts(item.value());
      decoded[TextToUtf8(item.key())] = std::move(item.value());
    }
    j = std::move(decoded);
  }
}

// The run as loaded: the messages shown, the file, the instrument and the
// names of the ligands and analytes.
void AddRun(const TMainForm& form, const HeadlessWindowSystem& ws, ordered_json& j) {
  const TExperiment& e = form.Experiment;
  ordered_json messages = ordered_json::array();
  for (const auto& m : ws.Messages())
    messages.push_back({{"caption", m.caption}, {"text", m.text}, {"icon", IconName(m.icon)}});
  j["messages"] = messages;
  j["data_loaded"] = e.DataLoaded;
  j["data_file"] = form.DataFilePath;
  j["caption"] = form.Form.Caption();
  j["instrument_kind"] = static_cast<int>(e.InstrumentKind);
  j["temperature"] = e.Temperature;
  j["flow_rate"] = e.FlowRate;
  if (!e.TimeCorrections.empty()) {
    ordered_json delays = ordered_json::object();
    for (const auto& [cell, seconds] : e.TimeCorrections) delays[std::to_string(cell)] = seconds;
    j["time_correction"] = delays;
  }
  ordered_json ligands = ordered_json::array();
  for (const auto& l : e.Ligands) ligands.push_back(l.Name);
  j["ligands"] = ligands;
  ordered_json analytes = ordered_json::array();
  for (int r = 1; r < form.CompoundGrid.RowCount(); ++r)
    analytes.push_back({{"name", form.CompoundGrid.Cell(1, r)}, {"mw", form.CompoundGrid.Cell(2, r)}});
  j["analytes"] = analytes;
}

// The window: its pages, the undo list, and every control's value and
// every grid's cells.
void AddWindow(const TMainForm& form, ordered_json& j) {
  ordered_json captions = ordered_json::array();
  for (int p = 0; p < form.Pages.PageCount(); ++p) captions.push_back(form.Pages.PageAt(p).caption);
  const int active = form.Pages.ActivePageIndex();
  j["pages"] = {{"active", active >= 0 ? PageInfo(active).caption : ""}, {"captions", captions}};
  j["undo"] = {{"entries", form.UndoList.Count()}, {"cursor", form.UndoList.Cursor()}};

  ordered_json controls = ordered_json::object();
  for (const Control* c : form.Controls.All()) {
    ordered_json value = ControlValue(*c);
    if (!value.is_null()) controls[c->Name()] = value;
  }
  j["controls"] = controls;
  ordered_json grids = ordered_json::object();
  for (const Control* c : form.Controls.All())
    if (c->Kind() == ControlKind::Grid) grids[c->Name()] = GridCells(static_cast<const TKelvarisGrid&>(*c));
  j["grids"] = grids;
}

// Every stage's curves, and the fitted standard curve of every flow cell
// that has one.
void AddStages(const TExperiment& e, const SummaryOptions& options, ordered_json& j) {
  ordered_json stages = ordered_json::object();
  for (int s = 0; s < kStageCount; ++s) {
    if (!e.StageExists(s)) continue;
    const TCurveSet& set = e.Stage(s);
    ordered_json curves = ordered_json::array();
    for (int c = 0; c < set.CurveCount; ++c) curves.push_back(CurveSummary(e, s, c, options));
    stages[std::to_string(s)] = {{"name", StageName(s)}, {"capacity", set.Capacity}, {"curves", curves}};
  }
  j["stages"] = stages;

  ordered_json solvent = ordered_json::array();
  for (std::size_t f = 1; f < e.Ligands.size(); ++f)
    if (!e.Ligands[f].Coefficients.empty())
      solvent.push_back({{"flow_cell", static_cast<int>(f)}, {"coefficients", e.Ligands[f].Coefficients}});
  if (!solvent.empty()) j["solvent"] = solvent;
}

// Every entry of the amount-bound table.
void AddBound(const TExperiment& e, ordered_json& j) {
  if (!e.StageExists(stBound) || e.Stage(stBound).Capacity < kBoundSlots) return;
  const TCurveSet& bound = e.Stage(stBound);
  ordered_json entries = ordered_json::array();
  for (int c = 0; c < bound.CurveCount; ++c) {
    const double* r = bound.ResponseOf(c);
    const double* t = bound.TimeOf(c);
    const std::uint32_t* f = bound.FlagsOf(c);
    ordered_json entry = {{"flow_cell", f[bpFlowCell]},
                          {"injection", f[bpInjection]},
                          {"analyte", f[bpAnalyte]},
                          {"concentration", t[btConcentration]},
                          {"response", r[brMean]},
                          {"sd", r[brSd]},
                          {"points", f[bpPoints]},
                          {"rmax_estimate", r[brGroupTop]},
                          {"kd_estimate", t[btKdEstimate]}};
    if (KineticInMass(e, bound.SourceCurve[static_cast<std::size_t>(c)])) entry["concentration_unit"] = kMassUnit;
    entries.push_back(std::move(entry));
  }
  j["bound"] = entries;
}

}  // namespace

ordered_json BuildSummary(const TMainForm& form, const HeadlessWindowSystem& ws,
                          const SummaryOptions& options) {
  ordered_json j;
  AddRun(form, ws, j);
  AddWindow(form, j);
  AddStages(form.Experiment, options, j);
  AddBound(form.Experiment, j);
  AddAffinity(form, j);
  AddKinetics(form, j);
  AddResultGraphs(form, j);
  DecodeTexts(j);
  return j;
}

}  // namespace kelvaris
