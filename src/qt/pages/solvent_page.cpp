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
  controls->setMaximumWidth(200);
  layout->addWidget(controls, 0, Qt::AlignTop);
  // The standards' source under its choices, so that the page fits a
  // narrow window.
  auto* source = new QWidget(strip);
  auto* sourceColumn = new QVBoxLayout(source);
  sourceColumn->setContentsMargins(0, 0, 0, 0);
  sourceColumn->addWidget(BoundTo<QGroupBox>(form.DMSOGroup, source));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(EditFor(form.DMSOFileBox, source), 1);
  QToolButton* browse = ButtonFor(form.DMSOFileButton, source);
  // A button's text drops a trailing "..." unless it is set as its own.
  if (QAction* action = browse->defaultAction()) action->setIconText("...");
  fileRow->addWidget(browse);
  sourceColumn->addLayout(fileRow);
  sourceColumn->addStretch(1);
  layout->addWidget(source, 0, Qt::AlignTop);
  layout->addWidget(new StandardGraphWidget(form, strip), 1);
}

}  // namespace kelvaris::qt
