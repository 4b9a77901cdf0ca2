// The layouts of the main window's pages, one file each, named after the
// file of the page's handlers in src/app.
#pragma once

#include <QWidget>

#include "app/main_form.h"

class QListWidget;
class QMenu;

namespace kelvaris::qt {

// Fills the Data page; the loaded-curve list goes below the sample table.
void BuildDataPage(TMainForm& form, QWidget* page, QListWidget* curveList, QMenu* tableMenu);
// The Compnd page: the ligand and analyte tables, the scaling switches and
// the analyte of every injection.
void BuildCompoundPage(TMainForm& form, QWidget* page, QMenu* tableMenu);
// The Zero page's window boxes and switch.
void BuildZeroPage(TMainForm& form, QWidget* page);
// The Crop page's window boxes, switch and point reduction.
void BuildCropPage(TMainForm& form, QWidget* page);
// The Align page's search window, switch and the "Set injection time" group.
void BuildAlignPage(TMainForm& form, QWidget* page);
// The Ref page: the reference flow cell, the subtraction mode, the jump's end.
void BuildReferencePage(TMainForm& form, QWidget* page);
// The Dmso page: the window, the mode and the standards file.
void BuildSolventPage(TMainForm& form, QWidget* page);
// The Blank page: the blank mode, "Remove" and "Add", the warning panel.
void BuildBlankPage(TMainForm& form, QWidget* page);
// The Bound page: the averaging window, "Calc", the warning panel.
void BuildBoundPage(TMainForm& form, QWidget* page);
// The Affinity page: the flow-cell tabs and the binding-curve graph, the fit
// switches, the results table and the percent-bound boxes.
void BuildAffinityPage(TMainForm& form, QWidget* page);
// The Kinetics page: the flow-cell tabs and models over the kinetics and
// residual graphs, the parameter table with its commands and the times.
void BuildKineticsPage(TMainForm& form, QWidget* page);
void BuildResultPage(TMainForm& form, QWidget* page);
// The place of the source and result graphs on a processing page; null on
// other pages.
QWidget* StageGraphArea(QWidget* page);

}  // namespace kelvaris::qt
