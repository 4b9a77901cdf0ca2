// The Compnd page's layout; its handlers are in src/app/main_form_samples.cpp
// (the tables) and src/app/main_form_bound.cpp (the scaling).
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include "qt/grid_widget.h"
#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Builds the page in two halves: a fixed 260-pixel column for ligands and analytes, whose two
// tables share one copy menu, and a right half taking all spare width for scaling and the
// per-injection analyte table, which uses the caller's tableMenu.
void BuildCompoundPage(TMainForm& form, QWidget* page, QMenu* tableMenu) {
  auto* layout = new QHBoxLayout(page);
  auto* left = new QWidget(page);
  auto* column = new QVBoxLayout(left);

  auto* ligandLabel = new QLabel(left);
  ligandLabel->setObjectName("LigandLabel");
  Bind(form.LigandLabel, ligandLabel);
  column->addWidget(ligandLabel);
  // The form layout has no parent here; addLayout makes the column its owner.
  auto* ligandRow = new QFormLayout();
  ligandRow->addRow("Number", SpinFor(form.LigandUpDown, left));
  column->addLayout(ligandRow);
  // The copy menu of the two tables.
  auto* copyMenu = new QMenu(left);
  copyMenu->setObjectName("CopyPopup");
  Bind(form.CopyPopup, copyMenu);
  GridWidget* ligandWidget = nullptr;
  // Stretch 1 against the analyte table's 2: of 300 spare pixels the ligand table gets 100 and the
  // analyte table 200.
  column->addWidget(GridArea(form.LigandGrid, left, &ligandWidget), 1);
  ShowTableMenuFrom(form.LigandGrid, ligandWidget, copyMenu);
  column->addWidget(ButtonFor(form.LigandColorButton, left));

  column->addWidget(new QLabel("Analytes", left));
  auto* analyteRow = new QFormLayout();
  analyteRow->addRow("Number", SpinFor(form.CompoundUpDown, left));
  column->addLayout(analyteRow);
  GridWidget* compoundWidget = nullptr;
  column->addWidget(GridArea(form.CompoundGrid, left, &compoundWidget), 2);
  ShowTableMenuFrom(form.CompoundGrid, compoundWidget, copyMenu);
  auto* massLabel = new QLabel(left);
  massLabel->setObjectName("MassUnitLabel");
  massLabel->setWordWrap(true);
  // Word wrap keeps long unit messages inside the column's fixed width.
  massLabel->setStyleSheet("color: #c00000");
  Bind(form.MassUnitLabel, massLabel);
  column->addWidget(massLabel);
  column->addWidget(ButtonFor(form.AnalyteColorButton, left));
  left->setFixedWidth(260);
  layout->addWidget(left);

  // The right half: scaling above the analyte of every injection.
  auto* right = new QWidget(page);
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  auto* scale = new QWidget(right);
  auto* scaleRow = new QHBoxLayout(scale);
  scaleRow->setContentsMargins(0, 0, 0, 0);
  scaleRow->addWidget(CheckFor(form.ScaleCheck, scale));
  QLineEdit* factor = EditFor(form.ScaleBox, scale);
  // The factor box is held at 80 pixels so the row does not widen it.
  factor->setFixedWidth(80);
  scaleRow->addWidget(factor);
  // 16 pixels part the scale factor from the Divide by MW check.
  scaleRow->addSpacing(16);
  scaleRow->addWidget(CheckFor(form.DivideMWCheck, scale));
  // The stretch keeps the scaling controls packed at the left.
  scaleRow->addStretch(1);
  rightColumn->addWidget(scale);
  GridWidget* grid = nullptr;
  rightColumn->addWidget(GridArea(form.InjAnalyteGrid, right, &grid), 1);
  // This table pops up the tableMenu passed in, not the left half's copy menu.
  ShowTableMenuFrom(form.InjAnalyteGrid, grid, tableMenu);
  layout->addWidget(right, 1);
}

}  // namespace kelvaris::qt
