// The Affinity page's layout; its handlers are in src/app/main_form_affinity.cpp.
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include "qt/grid_widget.h"
#include "qt/pages/page_parts.h"
#include "qt/plot_widget.h"

namespace kelvaris::qt {

// Builds the page in two columns: the flow-cell tabs and binding-curve graph take all spare width,
// while the column of fit controls on the right stays at 327 pixels.
void BuildAffinityPage(TMainForm& form, QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  // Left: the flow-cell tabs over the binding-curve graph.
  auto* left = new QWidget(page);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QTabBar(left);
  tabs->setObjectName("FitFcTab");
  tabs->setExpanding(false);
  Bind(form.FitFcTab, tabs);
  leftColumn->addWidget(tabs);
  // Stretch 1 gives the graph all the column's height left over by the tab bar.
  leftColumn->addWidget(new PlotWidget(form.FitPlot, left), 1);
  layout->addWidget(left, 1);

  // Right: the fit switches, the results table and the percent-bound boxes.
  auto* right = new QWidget(page);
  auto* column = new QVBoxLayout(right);
  auto* switches = new QWidget(right);
  auto* rows = new QFormLayout(switches);
  rows->addRow(CheckFor(form.FitCheck, switches));
  auto* rmax = new QWidget(switches);
  auto* rmaxRow = new QHBoxLayout(rmax);
  rmaxRow->setContentsMargins(0, 0, 0, 0);
  rmaxRow->addWidget(EditFor(form.Rmax1Box, rmax));
  rmaxRow->addWidget(CheckFor(form.FloatCheck, rmax));
  // The Rmax box and the Float check share one form row under a single label.
  rows->addRow("Rmax", rmax);
  rows->addRow(CheckFor(form.IndependentCheck, switches));
  rows->addRow(CheckFor(form.NormalizeAffinityCheck, switches));
  column->addWidget(switches);
  column->addWidget(WarningPanel(form.FitWarningPanel, form.FitWarningLabel, right));
  GridWidget* resultsWidget = nullptr;
  // resultsWidget receives the grid widget itself, so the copy menu can map clicks from the grid's
  // own coordinates rather than the scroll area's.
  column->addWidget(GridArea(form.KmGrid, right, &resultsWidget), 1);
  auto* commands = new QHBoxLayout;
  commands->addWidget(ButtonFor(form.AffinityIntervalsButton, right));
  commands->addStretch(1);
  column->addLayout(commands);
  column->addWidget(GridArea(form.AffinityIntervalGrid, right), 1);
  column->addWidget(ChecksMemo(form.AffinityChecksBox, right));
  auto* copyMenu = new QMenu(right);
  copyMenu->setObjectName("CopyPopup");
  Bind(form.CopyPopup, copyMenu);
  ShowTableMenuFrom(form.KmGrid, resultsWidget, copyMenu);
  auto* calc = new QWidget(right);
  calc->setObjectName("CalcBoundPanel");
  auto* calcRows = new QFormLayout(calc);
  calcRows->addRow(CheckFor(form.CalcBoundCheck, calc));
  calcRows->addRow("Drug conc", EditFor(form.DrugBox, calc));
  calcRows->addRow("Prot. conc", EditFor(form.ProteinBox, calc));
  // The labels come and go with their boxes.
  for (EditBox* box : {&form.DrugBox, &form.ProteinBox}) {
    // Form rows count from 0: the Calc bound check is row 0, so the drug box is row 1 and the
    // protein box row 2; a row added above them would shift these.
    const int row = box == &form.DrugBox ? 1 : 2;
    // setRowVisible hides the label with its box, which hiding the box alone would not.
    const auto follow = [calcRows, row, box](Control&) { calcRows->setRowVisible(row, box->Visible()); };
    // Run once now so the rows start in step with the boxes.
    follow(*box);
    const int id = box->Observe(follow);
    // The boxes outlive this panel, so the observer is dropped when the panel is destroyed;
    // otherwise it would reach into a deleted layout.
    QObject::connect(calc, &QObject::destroyed, [box, id] { box->Unobserve(id); });
  }
  column->addWidget(calc);
  right->setFixedWidth(327);
  layout->addWidget(right);
}

}  // namespace kelvaris::qt
