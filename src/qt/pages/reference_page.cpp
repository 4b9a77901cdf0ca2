// The Ref page's layout; its handlers are in src/app/main_form_reference.cpp.
#include "qt/pages/pages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Adds one horizontal strip to the page's stage layout: the reference combo in a fixed 220-pixel
// column, then the subtraction group and the "Inj end" row, each pinned to the top.
void BuildReferencePage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  auto* controls = new QWidget(strip);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Reference", BoundTo<QComboBox>(form.ReferenceCombo, controls));
  controls->setFixedWidth(220);
  layout->addWidget(controls, 0, Qt::AlignTop);
  auto* subtract = BoundTo<QGroupBox>(form.SubtractGroup, strip);
  auto* end = new QWidget(strip);
  auto* endRow = new QFormLayout(end);
  // Unlike the other rows, this row's label comes from the form's InjEndLabel, not a fixed string.
  auto* endLabel = BoundTo<QLabel>(form.InjEndLabel, end);
  endRow->addRow(endLabel, EditFor(form.InjEndBox, end));
  layout->addWidget(subtract, 0, Qt::AlignTop);
  layout->addWidget(end, 0, Qt::AlignTop);
  // The stretch keeps the three parts packed at the left when the page widens.
  layout->addStretch(1);
}

}  // namespace kelvaris::qt
