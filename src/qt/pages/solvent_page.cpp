// The Dmso page's layout; its handlers are in src/app/main_form_solvent.cpp.
#include "qt/pages/pages.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"
#include "qt/standard_graph_widget.h"

namespace kelvaris::qt {

void BuildSolventPage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  auto* controls = new QWidget(strip);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Average from", EditFor(form.StartDMSOBox, controls));
  boxes->addRow("to", EditFor(form.StopDMSOBox, controls));
  // The same "Inj end" box as on the Ref page.
  boxes->addRow("Inj end", EditFor(form.InjEndBox, controls));
  controls->setFixedWidth(200);
  layout->addWidget(controls, 0, Qt::AlignTop);
  layout->addWidget(BoundTo<QGroupBox>(form.DMSOGroup, strip), 0, Qt::AlignTop);
  auto* file = new QWidget(strip);
  auto* fileRow = new QHBoxLayout(file);
  fileRow->addWidget(EditFor(form.DMSOFileBox, file), 1);
  QToolButton* browse = ButtonFor(form.DMSOFileButton, file);
  // A button's text drops a trailing "..." unless it is set as its own.
  if (QAction* action = browse->defaultAction()) action->setIconText("...");
  fileRow->addWidget(browse);
  layout->addWidget(file, 0, Qt::AlignTop);
  layout->addWidget(new StandardGraphWidget(form, strip), 1);
}

}  // namespace kelvaris::qt
