// The Blank page's layout; its handlers are in src/app/main_form_blank.cpp.
#include "qt/pages/pages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Builds the strip under the graph area: the blank group, a column of buttons and the warning
// panel, each top-aligned, with a closing stretch that keeps them at the left.
void BuildBlankPage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  layout->addWidget(BoundTo<QGroupBox>(form.BlankGroup, strip), 0, Qt::AlignTop);
  auto* buttons = new QWidget(strip);
  auto* column = new QVBoxLayout(buttons);
  // The list order is the column order: Remove above Add.
  for (Action* action : {&form.BlankRemoveButton, &form.BlankAddButton}) {
    column->addWidget(BoundTo<QPushButton>(*action, buttons));
  }
  layout->addWidget(buttons, 0, Qt::AlignTop);
  layout->addWidget(WarningPanel(form.BlankWarningPanel, form.BlankWarningLabel, strip), 0, Qt::AlignTop);
  layout->addStretch(1);
}

}  // namespace kelvaris::qt
