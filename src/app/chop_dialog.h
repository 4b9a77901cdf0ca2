// The "Chop cycle" dialog: the raw curves to cut in a graph of their own,
// cut marks put at the selection (or by a double click), zoom with scroll
// bars, and OK or Cancel. Opened for one cut and emptied afterwards.
#pragma once

#include <cstdint>
#include <vector>

#include "app/dialogs.h"
#include "graph/plot.h"
#include "model/curve_set.h"
#include "platform/controls.h"

namespace kelvaris {

class TChopDialog : public TDialogWindow {
 public:
  TChopDialog();
  ~TChopDialog() override;

  TPlot ChopPlot{"ChopPlot"};
  ScrollBar HorzScrollBar{"HorzScrollBar"};
  ScrollBar VertScrollBar{"VertScrollBar"};
  Action AddCutButton{"AddCutButton"};
  Action RemoveCutButton{"RemoveCutButton"};
  Action ZoomInButton{"ZoomInButton"};
  Action ZoomOutButton{"ZoomOutButton"};
  Action OKButton{"OKButton"};
  Action CancelButton{"CancelButton"};
  Menu ChopPopup{"ChopPopup"};  // "Zoom in", "Zoom out", "-", "Cut", "Remove cut"

  static constexpr int kScrollRange = 1000000;

  // Shows the raw curves with every curve but the selected ones hidden, no
  // cut mark and no zoom. The arrays must stay until Release.
  void Open(const TCurveSet& raw, const std::vector<bool>& selected);
  // Lets go of the curves and forgets the cut marks.
  void Release();
  // The cut marks' times, ascending.
  std::vector<double> CutTimes() const;

  // The buttons follow the graph's state (the application's idle time).
  void Idle() override;
  void FormShow() override { Idle(); }

  void AddCutClick();
  void RemoveCutClick();
  void ZoomInClick();
  void ZoomOutClick();
  void HorzScrollChange();
  void VertScrollChange();
  void ChopPopupPopup();
  void ChopPopupClick(int index);

 private:
  std::vector<const double*> time_, response_;
  std::vector<const std::uint32_t*> pointFlags_;
  std::vector<std::uint32_t> curveFlags_;  // the dialog's own copy
};

}  // namespace kelvaris
