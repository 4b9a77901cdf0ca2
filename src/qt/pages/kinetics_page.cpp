// The Kinetics page's layout; its handlers are in src/app/main_form_kinetics.cpp.
#include "qt/pages/pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "qt/grid_widget.h"
#include "qt/pages/page_parts.h"
#include "qt/plot_widget.h"

namespace kelvaris::qt {

namespace {

// The status panel: green once the flow cell is fitted, with the overall
// residual SD.
QWidget* StatusPanel(TMainForm& form, QWidget* parent) {
  auto* status = new QWidget(parent);
  status->setObjectName("KinStatusPanel");
  Bind(form.KinStatusPanel, status);
  auto* statusRow = new QHBoxLayout(status);
  statusRow->addWidget(new QLabel("Res sd", status));
  statusRow->addWidget(BoundTo<QLabel>(form.ChisqLabel, status), 1);
  return status;
}

// The model buttons, and under them the list of every model.
QWidget* ModelPanel(TMainForm& form, QWidget* parent) {
  auto* models = new QWidget(parent);
  models->setObjectName("KinModelPanel");
  auto* modelRows = new QVBoxLayout(models);
  modelRows->setContentsMargins(4, 0, 0, 0);
  modelRows->setSpacing(2);
  auto* modelRow = new QHBoxLayout;
  modelRow->addWidget(new QLabel("Model:", models));
  for (CheckBox* button : {&form.NoKinButton, &form.KinkdButton, &form.KinkakdButton, &form.KinkmkakdButton})
    modelRow->addWidget(BoundTo<QRadioButton>(*button, models));
  modelRow->addStretch(1);
  modelRows->addLayout(modelRow);
  // Every model, the later ones only here: under the buttons, so that the
  // page keeps its smallest width.
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(BoundTo<QComboBox>(form.KinModelBox, models));
  listRow->addStretch(1);
  modelRows->addLayout(listRow);
  return models;
}

}  // namespace

void BuildKineticsPage(TMainForm& form, QWidget* page) {
  auto* layout = new QHBoxLayout(page);
  // Left: the flow-cell tabs and the models over the graphs.
  auto* left = new QWidget(page);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  auto* tabs = new QTabBar(left);
  tabs->setObjectName("KinFcTab");
  tabs->setExpanding(false);
  Bind(form.KinFcTab, tabs);
  leftColumn->addWidget(tabs);
  leftColumn->addWidget(ModelPanel(form, left));
  // The residual graph takes its fraction of the graph panel.
  auto* graphs = new QSplitter(Qt::Vertical, left);
  graphs->setObjectName("KinGraphSplitter");
  graphs->addWidget(new PlotWidget(form.KinPlot, graphs));
  graphs->addWidget(new PlotWidget(form.ResPlot, graphs));
  graphs->setStretchFactor(0, 4);
  graphs->setStretchFactor(1, 1);
  graphs->setSizes({400, 100});
  leftColumn->addWidget(graphs, 1);
  layout->addWidget(left, 1);

  // Right: the warning, the parameter table, its commands and the times.
  auto* right = new QWidget(page);
  auto* column = new QVBoxLayout(right);
  column->addWidget(WarningPanel(form.KinWarningPanel, form.KinWarningLabel, right));
  GridWidget* gridWidget = nullptr;
  QWidget* table = GridArea(form.KinGrid, right, &gridWidget);
  // Without a model the table hides but keeps its place, so that the
  // panels below keep the height of their contents.
  QSizePolicy keepPlace = table->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  table->setSizePolicy(keepPlace);
  column->addWidget(table, 1);
  auto* units = BoundTo<QLabel>(form.KinUnitsLabel, right);
  units->setWordWrap(true);
  column->addWidget(units);
  auto* tableMenu = new QMenu(right);
  tableMenu->setObjectName("KinTablePopup");
  Bind(form.KinTablePopup, tableMenu);
  ShowTableMenuFrom(form.KinGrid, gridWidget, tableMenu);
  auto* commands = new QHBoxLayout;
  for (Action* a : {&form.EstimateButton, &form.FixButton, &form.FloatButton, &form.FitButton, &form.OptionsButton})
    commands->addWidget(ButtonFor(*a, right));
  commands->addStretch(1);
  column->addLayout(commands);
  // A row of its own, so that the page keeps its smallest width.
  auto* afterFit = new QHBoxLayout;
  afterFit->addWidget(ButtonFor(form.IntervalsButton, right));
  afterFit->addStretch(1);
  column->addLayout(afterFit);
  // The fit's intervals and checks under the buttons; the intervals table
  // shares the room with the parameter table while it shows.
  column->addWidget(GridArea(form.KinIntervalGrid, right), 1);
  column->addWidget(ChecksMemo(form.KinChecksBox, right));
  auto* times = new QWidget(right);
  auto* rows = new QFormLayout(times);
  rows->addRow("Injection begin (s)", EditFor(form.StartKinBox, times));
  rows->addRow("Injection end (s)", EditFor(form.EndKinBox, times));
  column->addWidget(times);
  column->addWidget(StatusPanel(form, right));
  // The table side takes two fifths of the page up to 440 pixels, and
  // gives way in a narrow window.
  right->setMaximumWidth(440);
  layout->setStretch(0, 3);
  layout->addWidget(right, 2);
}

}  // namespace kelvaris::qt
