// The Zero page's layout; its handlers are in src/app/main_form.cpp.
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Adds one strip to the page's stage layout with the two averaging boxes and the switch in a
// 200-pixel column.
void BuildZeroPage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  auto* controls = new QWidget(strip);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Average from", EditFor(form.StartZeroBox, controls));
  boxes->addRow("to", EditFor(form.StopZeroBox, controls));
  boxes->addRow(CheckFor(form.ZeroCheck, controls));
  controls->setFixedWidth(200);
  layout->addWidget(controls, 0, Qt::AlignTop);
  // The stretch keeps that column at the left however wide the page is.
  layout->addStretch(1);
}

}  // namespace kelvaris::qt
