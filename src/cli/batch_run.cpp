#include "cli/batch_run.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "analysis/fit_limits.h"
#include "analysis/fit_status.h"
#include "analysis/kinetic_texts.h"
#include "app/application.h"
#include "cli/json_summary.h"
#include "cli/time_limit.h"
#include "model/stage.h"
#include "platform/headless_window_system.h"

namespace kelvaris {

namespace {

using nlohmann::ordered_json;

// A message on one line: every run of line breaks becomes one space, so
// that a row of the table is one line of its file.
std::string OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') {
      line += text[i];
      continue;
    }
    while (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) ++i;
    if (!line.empty() && line.back() != ' ' && i + 1 < text.size()) line += ' ';
  }
  return line;
}

void AddWarning(std::string& warnings, const std::string& text) {
  const std::string line = OneLine(text);
  if (line.empty() || warnings.find(line) != std::string::npos) return;
  if (!warnings.empty()) warnings += "; ";
  warnings += line;
}

std::string NumberOrEmpty(const ordered_json& value) {
  return value.is_number() ? ResultNumber(value.get<double>()) : std::string();
}

// The kinetic results of one analyte on one flow cell: those of the first
// curve with a model (the leader of the analyte's table row), and the
// residual SD of that row as the table shows it.
struct KineticRow {
  bool found = false;
  int model = 0;
  int raw = -1;  // the leader's curve
  const TCurveKinetics* leader = nullptr;
  ResidualSum residuals;
};

KineticRow KineticRowOf(const TExperiment& e, int flowCell, int analyte) {
  KineticRow k;
  if (!e.StageExists(stKinetics)) return k;
  const TCurveSet& set = e.Stage(stKinetics);
  for (int c = 0; c < set.CurveCount; ++c) {
    const int raw = set.SourceCurve[static_cast<std::size_t>(c)];
    if (raw < 0 || static_cast<std::size_t>(raw) >= e.Kinetics.size() ||
        static_cast<std::size_t>(raw) >= e.CurveInfo.size())
      continue;
    const TCurveInfo& info = e.CurveInfo[static_cast<std::size_t>(raw)];
    const TCurveKinetics& r = e.Kinetics[static_cast<std::size_t>(raw)];
    if (info.FlowCell != flowCell || info.Analyte != analyte || r.model == 0) continue;
    if (!k.found) {
      k.found = true;
      k.model = r.model;
      k.raw = raw;
      k.leader = &r;
    }
    if (r.tableRow == k.leader->tableRow && info.Concentration > 0) k.residuals.Add(r);
  }
  return k;
}

// Whether the analyte's concentrations on the flow cell, and so its KDs and
// ka, are in g/L.
bool AnalyteInMass(const TExperiment& e, int flowCell, int analyte) {
  for (const TCurveInfo& info : e.CurveInfo)
    if (info.FlowCell == flowCell && info.Analyte == analyte && info.MassConcentration) return true;
  return false;
}

void FillKinetics(const KineticRow& k, double rateUpperLimit, ResultRow& row) {
  const TCurveKinetics& r = *k.leader;
  auto put = [&row, &r](int column, int slot) {
    row[static_cast<std::size_t>(column)] = ResultNumber(r.slot[slot].value);
    row[static_cast<std::size_t>(column) + 1] = ResultNumber(r.slot[slot].error);
  };
  put(rcKd, ksKd);
  if (k.model >= 2) {
    put(rcKa, ksKa);
    put(rcKineticRmax, ksRmax);
    const KineticKD kD = KineticKDOf(r, rateUpperLimit);
    if (kD.known) {
      row[rcKineticKD] = ResultNumber(kD.value);
      row[rcKineticKDError] = ResultNumber(kD.sigma);
    }
  }
  if (k.model == 3) put(rcKm, ksKm);
  row[rcResSd] = ResultNumber(k.residuals.Value());
}

// The bounds of `owner`'s parameter `name` into the cells `lower` and
// lower + 1; an open side stays empty.
bool PutInterval(const FitIntervals* intervals, const char* name, int owner, std::size_t lower, ResultRow& row) {
  if (!intervals) return false;
  for (const ParameterInterval& p : intervals->parameters) {
    if (p.name != name || p.owner != owner) continue;
    if (!p.lower.open) row[lower] = ResultNumber(p.lower.value);
    if (!p.upper.open) row[lower + 1] = ResultNumber(p.upper.value);
    return true;
  }
  return false;
}

void FillKineticIntervals(const KineticRow& k, const FitIntervals* intervals, ResultRow& row) {
  PutInterval(intervals, "kd", k.raw, rcKdLower, row);
  if (k.model >= 2) {
    PutInterval(intervals, "ka", k.raw, rcKaLower, row);
    PutInterval(intervals, "rmax", k.raw, rcKineticRmaxLower, row);
    PutInterval(intervals, "KD", k.raw, rcKineticKDLower, row);
  }
  if (k.model == 3) PutInterval(intervals, "km", k.raw, rcKmLower, row);
}

// The quality checks of the summary's entries that `matches` picks.
template <typename Matches>
void AddChecks(const ordered_json& entries, Matches matches, std::string& warnings) {
  for (const auto& entry : entries)
    if (matches(entry) && entry.contains("checks"))
      for (const auto& text : entry["checks"]) AddWarning(warnings, text.get<std::string>());
}

class BatchSession {
 public:
  BatchSession(const std::string& runPath, std::ostream& err, bool withIntervals, double timeLimit)
      : run_(runPath), withIntervals_(withIntervals), timeLimit_(timeLimit), app_(ws_, {}, std::string()) {
    ws_.OnMessage = [this, &err](const RecordedMessage& m) {
      err << run_ << ": " << m.caption << ": " << OneLine(m.text) << "\n";
      AddWarning(messages_, m.caption + ": " + m.text);
    };
    // The fit's progress dialog works by itself; every other dialog is
    // cancelled, as a question is answered No.
    ws_.OnShowModal = [this](Panel& panel) {
      TDialogWindow* dialog = app_.DialogOf(panel);
      if (!dialog || dialog->Interactive()) return ModalResult::Cancel;
      dialog->FormShow();
      dialog->FormPaint();
      if (!dialog->ClosedItself())
        for (const auto& b : dialog->CloseButtons()) b.button->Click();
      return ModalResult::Ok;
    };
    form().Form.SetVisible(true);
    form().FormPaint();
  }

  BatchRunResult Analyse(const std::string& methodPath) {
    TMainForm& f = form();
    f.LoadAssociatedData = false;
    if (!Load(methodPath)) return Failed("the method " + methodPath + " cannot be read");
    f.ClearMethod = false;
    if (!Load(run_) || !f.Experiment.DataLoaded) return Failed("the run cannot be read");
    ws_.FireAllTimers();
    FitKinetics();
    if (withIntervals_) ComputeIntervals();
    return Rows();
  }

 private:
  TMainForm& form() { return *app_.MainForm; }

  // The Load command with one file chosen.
  bool Load(const std::string& path) {
    TMainForm::LoadRequest request;
    request.paths = {path};
    request.freshInstrument = request.replay = true;
    return form().Load(request).loaded;
  }

  // Every flow cell with a model is fitted from its tab of the Kinetics
  // page, as the Fit button does.
  void FitKinetics() {
    TMainForm& f = form();
    bool any = false;
    for (std::size_t cell = 1; cell < f.Experiment.Ligands.size(); ++cell) any |= f.Experiment.Ligands[cell].Model != 0;
    if (!any) return;
    f.Pages.UserSelect(pgKinetics);
    for (std::size_t cell = 1; cell < f.Experiment.Ligands.size(); ++cell) {
      if (f.Experiment.Ligands[cell].Model == 0) continue;
      const int tab = f.KineticTabOf(static_cast<int>(cell));
      if (tab < 0) {
        // A flow cell without curves has no tab: the run is told so.
        kineticModel_[static_cast<int>(cell)] = f.Experiment.Ligands[cell].Model;
        kineticWarning_[static_cast<int>(cell)] = "The data hold no curves of " + f.FlowCellTabName(static_cast<int>(cell));
        continue;
      }
      if (f.KinFcTab.ActivePageIndex() != tab) f.KinFcTab.UserSelect(tab);
      // Showing the tab turns the reference flow cell's model off.
      if (f.Experiment.Ligands[cell].Model != 0) f.FitButton.Click();
      kineticModel_[static_cast<int>(cell)] = f.Experiment.Ligands[cell].Model;
      // The page's own warning; how the fit ended goes into the row apart.
      const std::string shown = f.KinWarningLabel.Caption(), status = f.KineticStatusText(static_cast<int>(cell));
      const bool aboutTheFit = !status.empty() && (shown == "Fit: " + status || shown == LimitNotesOf(status));
      kineticWarning_[static_cast<int>(cell)] = aboutTheFit ? std::string() : shown;
    }
  }

  // The intervals of every flow cell's fits, each from its tab as the
  // pages' Intervals buttons compute them; both pages have a tab per offered
  // flow cell, in the same order.
  void ComputeIntervals() {
    TMainForm& f = form();
    f.IntervalTimeLimit = timeLimit_;
    for (const auto& [cell, model] : kineticModel_) {
      const int tab = f.KineticTabOf(cell);
      if (model == 0 || tab < 0 || !StatusSaysConverged(f.KineticStatusText(cell))) continue;
      if (f.Pages.ActivePageIndex() != pgKinetics) f.Pages.UserSelect(pgKinetics);
      if (f.KinFcTab.ActivePageIndex() != tab) f.KinFcTab.UserSelect(tab);
      f.IntervalsButton.Click();
      if (f.IntervalTimeLimitReached) kineticStopped_.insert(cell);
    }
    for (std::size_t cell = 1; cell < f.Experiment.Ligands.size(); ++cell) {
      const int tab = f.KineticTabOf(static_cast<int>(cell));
      if (!f.Experiment.Ligands[cell].FitOn || tab < 0) continue;
      if (f.Pages.ActivePageIndex() != pgFit) f.Pages.UserSelect(pgFit);
      if (f.FitFcTab.ActivePageIndex() != tab) f.FitFcTab.UserSelect(tab);
      f.AffinityIntervalsButton.Click();
      if (f.IntervalTimeLimitReached) affinityStopped_.insert(static_cast<int>(cell));
    }
  }

  // The affinity interval cells of the analyte; Rmax is the flow cell's
  // shared one where the analyte has none of its own.
  void FillAffinityIntervals(int cell, int analyte, ResultRow& row) {
    const FitIntervals* intervals = form().HeldAffinityIntervals().Of(cell);
    PutInterval(intervals, "kd", analyte, rcAffinityKDLower, row);
    if (!PutInterval(intervals, "rmax1", analyte, rcAffinityRmaxLower, row))
      PutInterval(intervals, "global_rmax", 0, rcAffinityRmaxLower, row);
  }

  // Which sample table the run was analysed with.
  const char* SamplesSource() { return form().SamplesFromDataFile ? "run" : "method"; }

  BatchRunResult Failed(const std::string& reason) {
    BatchRunResult result;
    result.failed = true;
    ResultRow row;
    row[rcRunFile] = run_;
    row[rcStatus] = "failed";
    std::string warnings = messages_;
    if (warnings.empty()) warnings = reason;
    row[rcWarnings] = warnings;
    result.rows.push_back(std::move(row));
    return result;
  }

  BatchRunResult Rows() {
    TMainForm& f = form();
    const TExperiment& e = f.Experiment;
    const ordered_json summary = BuildSummary(f, ws_, SummaryOptions{});
    std::map<int, std::string> affinityWarning;
    if (summary.contains("affinity_flow_cells"))
      for (const auto& cell : summary["affinity_flow_cells"])
        affinityWarning[cell["flow_cell"].get<int>()] = cell["warning"].get<std::string>();

    BatchRunResult result;
    for (std::size_t c = 1; c < e.Ligands.size(); ++c) {
      const int cell = static_cast<int>(c);
      const bool affinityOn = e.Ligands[c].FitOn != 0;
      const bool kineticsOn = kineticModel_.count(cell) && kineticModel_[cell] != 0;
      if (!affinityOn && !kineticsOn) continue;
      const std::string kineticStatus = kineticsOn ? f.KineticStatusText(cell) : std::string();
      std::set<int> analytes;
      if (summary.contains("affinity"))
        for (const auto& a : summary["affinity"])
          if (a["flow_cell"].get<int>() == cell) analytes.insert(a["analyte"].get<int>());
      for (int analyte = 1; kineticsOn && analyte < f.CompoundGrid.RowCount(); ++analyte)
        if (KineticRowOf(e, cell, analyte).found) analytes.insert(analyte);
      for (int analyte : analytes) {
        ResultRow row;
        row[rcRunFile] = run_;
        row[rcFlowCell] = std::to_string(cell);
        row[rcLigand] = e.Ligands[c].Name;
        row[rcAnalyte] = f.AnalyteName(analyte);
        row[rcSamples] = SamplesSource();
        row[rcConcentrationUnit] = AnalyteInMass(e, cell, analyte) ? "g/L" : "M";
        std::string warnings;
        bool ok = true;
        if (affinityOn) {
          bool known = false;
          for (const auto& a : summary.value("affinity", ordered_json::array()))
            if (a["flow_cell"].get<int>() == cell && a["analyte"].get<int>() == analyte && a["kd"].is_number()) {
              row[rcAffinityKD] = NumberOrEmpty(a["kd"]);
              row[rcAffinityKDError] = NumberOrEmpty(a["kd_error"]);
              row[rcAffinityRmax] = NumberOrEmpty(a["rmax1"]);
              row[rcAffinityRmaxError] = NumberOrEmpty(a["rmax1_error"]);
              known = true;
            }
          ok = ok && known;
          if (withIntervals_ && known) FillAffinityIntervals(cell, analyte, row);
          AddWarning(warnings, affinityWarning[cell]);
          if (!known) AddWarning(warnings, "no affinity fit");
        }
        if (kineticsOn) {
          const KineticRow k = KineticRowOf(e, cell, analyte);
          const bool fitted = k.found && StatusSaysConverged(kineticStatus);
          if (fitted) FillKinetics(k, f.KineticFitControl.rateUpperLimit, row);
          if (fitted && withIntervals_) FillKineticIntervals(k, f.HeldKineticIntervals().Of(cell), row);
          ok = ok && fitted;
          AddWarning(warnings, kineticWarning_[cell]);
          if (!k.found) AddWarning(warnings, "no kinetic curves");
          else if (kineticStatus.empty()) AddWarning(warnings, "kinetic fit not run");
          else if (!fitted) AddWarning(warnings, "kinetic fit: " + kineticStatus);
          else AddWarning(warnings, LimitNotesOf(kineticStatus));
        }
        if (withIntervals_) AddIntervalNotes(summary, cell, analyte, affinityOn, kineticsOn, warnings);
        AddWarning(warnings, messages_);
        row[rcStatus] = ok ? "ok" : "failed";
        row[rcWarnings] = warnings;
        result.failed = result.failed || !ok;
        result.rows.push_back(std::move(row));
      }
    }
    if (result.rows.empty()) {
      result.rows.push_back(NotFittedRow(affinityWarning));
      result.failed = true;
    }
    return result;
  }

  // The one row of a run where no flow cell has a fit and results.
  ResultRow NotFittedRow(const std::map<int, std::string>& affinityWarning) {
    ResultRow row;
    row[rcRunFile] = run_;
    row[rcStatus] = "not fitted";
    row[rcSamples] = SamplesSource();
    std::string warnings = "no flow cell has a fit switched on and results";
    for (const auto& [cell, text] : affinityWarning) AddWarning(warnings, text);
    for (const auto& [cell, text] : kineticWarning_) AddWarning(warnings, text);
    AddWarning(warnings, messages_);
    row[rcWarnings] = warnings;
    return row;
  }

  // Which of the row's fits the time limit stopped, then their checks.
  void AddIntervalNotes(const ordered_json& summary, int cell, int analyte, bool affinityOn, bool kineticsOn,
                        std::string& warnings) {
    if (affinityOn && affinityStopped_.count(cell)) AddWarning(warnings, "affinity " + IntervalsStoppedText(timeLimit_));
    if (kineticsOn && kineticStopped_.count(cell)) AddWarning(warnings, "kinetic " + IntervalsStoppedText(timeLimit_));
    AddEntryChecks(summary, cell, analyte, affinityOn, kineticsOn, warnings);
  }

  // The quality checks of the row's affinity entry and of its kinetic
  // table row's leading curve.
  void AddEntryChecks(const ordered_json& summary, int cell, int analyte, bool affinityOn, bool kineticsOn,
                      std::string& warnings) {
    if (affinityOn && summary.contains("affinity")) {
      const ordered_json& entries = summary["affinity"];
      AddChecks(entries, [&](const ordered_json& a) {
        return a["flow_cell"].get<int>() == cell && a["analyte"].get<int>() == analyte;
      }, warnings);
    }
    const KineticRow k = kineticsOn ? KineticRowOf(form().Experiment, cell, analyte) : KineticRow{};
    if (k.found && summary.contains("kinetics")) {
      const ordered_json& entries = summary["kinetics"];
      AddChecks(entries, [&](const ordered_json& c) { return c["source"].get<int>() == k.raw; }, warnings);
    }
  }

  std::string run_;
  bool withIntervals_ = false;
  double timeLimit_ = -1;  // seconds an interval computation may take; negative: no limit
  std::set<int> kineticStopped_, affinityStopped_;  // flow cells whose intervals the limit stopped
  HeadlessWindowSystem ws_;
  TApplication app_;
  std::string messages_;  // every message box of the run, "caption: text"
  std::map<int, int> kineticModel_;
  std::map<int, std::string> kineticWarning_;
};

}  // namespace

BatchRunResult AnalyseBatchRun(const std::string& methodPath, const std::string& runPath, std::ostream& err,
                               bool withIntervals, double timeLimit) {
  BatchSession session(runPath, err, withIntervals, timeLimit);
  return session.Analyse(methodPath);
}

}  // namespace kelvaris
