// The Kinetics page: one tab per flow cell; the model buttons, the boxes
// and the parameter table show the selected flow cell, the graphs its
// curves with the model and the residuals.
#pragma once

#include <string>
#include <vector>

#include "analysis/fit_control.h"
#include "app/held_intervals.h"
#include "graph/plot.h"
#include "model/flags.h"
#include "platform/controls.h"
#include "platform/window_system.h"
#include "table/kelvaris_grid.h"

namespace kelvaris {

class TKinOptionsDlg;
class TFitProgDialog;

struct KineticsPage {
  explicit KineticsPage(WindowSystem& ws) : KinGrid("KinGrid", ws), KinIntervalGrid("KinIntervalGrid", ws) {}

  PageControl KinFcTab{"KinFcTab"};
  CheckBox NoKinButton{"NoKinButton"};          // "None"
  CheckBox KinkdButton{"KinkdButton"};          // "kd"
  CheckBox KinkakdButton{"KinkakdButton"};      // "ka kd"
  CheckBox KinkmkakdButton{"KinkmkakdButton"};  // "km ka kd"
  // Every model by number, the buttons' four first: choosing one does
  // what its button does.
  ComboBox KinModelBox{"KinModelBox"};
  TKelvarisGrid KinGrid;
  EditBox StartKinBox{"StartKinBox"};  // injection begin, s
  EditBox EndKinBox{"EndKinBox"};      // injection end, s
  Action EstimateButton{"EstimateButton"};
  Action FixButton{"FixButton"};
  Action FloatButton{"FloatButton"};
  Action FitButton{"FitButton"};
  Action OptionsButton{"OptionsButton"};
  Action IntervalsButton{"IntervalsButton"};  // "Intervals": of the selected flow cell's fit
  Label ChisqLabel{"ChisqLabel"};        // the overall residual SD
  Panel KinStatusPanel{"KinStatusPanel"};  // green once the flow cell is fitted, else red
  Panel KinWarningPanel{"KinWarningPanel"};
  Label KinWarningLabel{"KinWarningLabel"};
  Label KinUnitsLabel{"KinUnitsLabel"};  // the units of the table's columns, under it
  Menu KinTablePopup{"KinTablePopup"};   // "Copy", "Copy no sd", "Paste", "No units"
  // The held intervals of the selected flow cell beside the fitted values;
  // hidden while none are held.
  TKelvarisGrid KinIntervalGrid;
  // The checks that trip for the selected flow cell's curves, a line each.
  EditBox KinChecksBox{"KinChecksBox"};
  TPlot KinPlot{"KinPlot"};
  TPlot ResPlot{"ResPlot"};
  // KD in exponent form instead of molar units.
  bool KineticsNoUnits = false;
  // The program-wide kinetic options and the fit's tuning.
  KineticFitOptions FitOptions;
  FitControl KineticFitControl;

  // Each table row's raw curve (index = row; entry 0 unused).
  const std::vector<int>& KineticRowCurves() const { return kinRowCurves_; }
  void SetKineticsDialogs(TKinOptionsDlg* options, TFitProgDialog* progress) {
    kinOptionsDialog_ = options;
    fitProgDialog_ = progress;
  }
  // The status text of each flow cell's last fit, until its values
  // change ("" when none; index = flow cell).
  // The intervals computed for each flow cell's fit since it last changed.
  const HeldIntervals& HeldKineticIntervals() const { return kinIntervals_; }
  std::string KineticStatusText(int flowCell) const {
    return flowCell >= 0 && flowCell < static_cast<int>(kinStatus_.size()) ? kinStatus_[static_cast<std::size_t>(flowCell)]
                                                                          : std::string();
  }

 protected:
  std::vector<int> kinRowCurves_;
  // The user picked the Kinetics tab; until then the page opens on the
  // first flow cell that is not the reference.
  bool kinTabChosen_ = false;
  std::vector<std::string> kinStatus_;
  HeldIntervals kinIntervals_;
  // The fits of a method loaded with its curves, per flow cell: the
  // replay's kinetics stage clears every fit's "done" switch and status,
  // yet the fits the method restored belong to those curves.
  struct MethodFits {
    std::vector<unsigned char> fitDone;
    std::vector<std::string> status;
    // Held again once the replay has restored the fits they belong to.
    HeldFitIntervals intervals;
  };
  MethodFits methodFits_;
  std::vector<const double*> kinResidualRows_, kinTimeRows_;
  std::vector<const TPointFlags*> kinResidualFlags_;
  TKinOptionsDlg* kinOptionsDialog_ = nullptr;
  TFitProgDialog* fitProgDialog_ = nullptr;
  bool kinFitRunning_ = false;
};

}  // namespace kelvaris
