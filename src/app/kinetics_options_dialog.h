// The "Kinetics options" dialog: per curve of one flow cell its injection
// begin and end, bulk jump and links, the flow cell's common times, and the
// fit's tuning and program-wide options.
#pragma once

#include <string>
#include <vector>

#include "analysis/fit_control.h"
#include "app/dialogs.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

class TExperiment;

// A curve the dialog lists: its raw index, its well ("B3") and its
// concentration and analyte ("10nM Analyte 1").
struct KineticOptionsCurve {
  int raw = 0;
  std::string well;
  std::string curve;
};

class TKinOptionsDlg : public TDialogWindow {
 public:
  enum Page { pgBegin = 0, pgEnd, pgBulk, pgLink, pgOptions, kPages };
  // Grid columns: curve number, well, curve, then the values.
  enum Column { colNumber = 0, colWell, colCurve, colValue, colKm = 3, colKa, colKd, colRmax,
                colKa2, colKd2, colRmax2, colDrift };
  static constexpr const char* kHelpTopic = "analysis_pages/kinetics_page/kinetics_page.htm";

  explicit TKinOptionsDlg(WindowSystem& ws);

  PageControl Pages{"KinOptionsPages"};
  TKelvarisGrid BeginGrid;
  TKelvarisGrid EndGrid;
  TKelvarisGrid BulkGrid;
  TKelvarisGrid LinkGrid;
  RadioGroup BeginGroup{"BeginGroup"};  // "All", "Separate"
  RadioGroup EndGroup{"EndGroup"};
  EditBox BeginBox{"BeginBox"};
  EditBox EndBox{"EndBox"};
  CheckBox BeginFitCheck{"BeginFitCheck"};
  CheckBox EndFitCheck{"EndFitCheck"};
  EditBox RateLimitBox{"RateLimitBox"};      // "Rate upper limit"
  EditBox ChisqChangeBox{"ChisqChangeBox"};  // "End chisq change"
  EditBox MaxIterBox{"MaxIterBox"};          // "Max number iterations"
  EditBox UpdateBox{"UpdateBox"};            // "Update display (cycles)"
  CheckBox RestartCheck{"RestartCheck"};
  CheckBox PercentRmaxCheck{"PercentRmaxCheck"};
  CheckBox ZeroConcCheck{"ZeroConcCheck"};
  Action FixButton{"FixButton"};
  Action FloatButton{"FloatButton"};
  Action OKButton{"OKButton"};
  Action CancelButton{"CancelButton"};
  Action HelpButton{"HelpButton"};

  // Fills every page for the curves of `flowCell` that have a model.
  void Fill(TExperiment& e, int flowCell, const std::vector<KineticOptionsCurve>& curves, const FitControl& control,
            const KineticFitOptions& options);
  // The first link problem ("" when none), checked row by row and column
  // by column.
  std::string ValidateLinks() const;
  // Takes the accepted dialog into the records, the flow cell, the fit's
  // tuning and the options.
  void Apply(TExperiment& e, FitControl& control, KineticFitOptions& options) const;

  void OKButtonClick();
  void CancelButtonClick() { mayClose_ = true; }
  void HelpButtonClick();
  // Fix (true) or Float the selected value cells of the active page.
  void FixFloatClick(bool fixed);
  bool MayClose() const override { return mayClose_; }

 private:
  void FillTimeGrid(TKelvarisGrid& grid, const char* header, const TExperiment& e, int slot);
  void SetUpColumns(TKelvarisGrid& grid, bool link);
  void GroupClick(RadioGroup& group, EditBox& box, CheckBox& check, TKelvarisGrid& grid);

  WindowSystem& ws_;
  int flowCell_ = 0;
  std::vector<KineticOptionsCurve> curves_;
  // What Fill showed, so that only changed cells are taken.
  std::vector<std::string> shownBegin_, shownEnd_, shownBulk_, shownLinks_;
  // The link columns shown: the second step's and the drift's only when a
  // curve's model has them.
  int linkColumns_ = 4;
  int LastLinkColumn() const { return colKm + linkColumns_ - 1; }
  std::string shownBeginBox_, shownEndBox_;
  bool mayClose_ = true;
};

}  // namespace kelvaris
