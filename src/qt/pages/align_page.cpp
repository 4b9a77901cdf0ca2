// The Align page's layout; its handlers are in src/app/main_form_align.cpp.
#include "qt/pages/pages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "qt/pages/page_parts.h"

namespace kelvaris::qt {

// Builds a stage page: the graph area above, and below it a strip holding the time limits (a fixed
// 200 pixels) and the injection-time group, both top-aligned, with a trailing stretch that keeps
// them at the left.
void BuildAlignPage(TMainForm& form, QWidget* page) {
  auto* strip = new QWidget(page);
  auto* layout = new QHBoxLayout(strip);
  StagePageLayout(page)->addWidget(strip);
  auto* controls = new QWidget(strip);
  auto* boxes = new QFormLayout(controls);
  boxes->addRow("Min inj time", EditFor(form.StartAlignBox, controls));
  boxes->addRow("Max inj time", EditFor(form.StopAlignBox, controls));
  boxes->addRow(CheckFor(form.AlignCheck, controls));
  controls->setFixedWidth(200);
  layout->addWidget(controls, 0, Qt::AlignTop);

  auto* group = new QGroupBox("Set injection time", strip);
  auto* rows = new QFormLayout(group);
  auto* curve = new QWidget(group);
  auto* curveRow = new QHBoxLayout(curve);
  curveRow->setContentsMargins(0, 0, 0, 0);
  curveRow->addWidget(SpinFor(form.AlignCurveUpDown, curve));
  // Shows the form's AlignCurveLabel text beside the curve spin box.
  auto* number = new QLabel(curve);
  number->setObjectName("AlignCurveLabel");
  Bind(form.AlignCurveLabel, number);
  curveRow->addWidget(number);
  rows->addRow("Curve", curve);
  auto* time = new QWidget(group);
  auto* timeRow = new QHBoxLayout(time);
  timeRow->setContentsMargins(0, 0, 0, 0);
  timeRow->addWidget(EditFor(form.InjectionTimeBox, time));
  // The step buttons: one click is one step of the up-down.
  for (int direction : {-1, 1}) {
    auto* button = new QToolButton(time);
    // A direction of -1 gives the left arrow and +1 the right one.
    button->setObjectName(direction < 0 ? "AlignStepLeft" : "AlignStepRight");
    button->setArrowType(direction < 0 ? Qt::LeftArrow : Qt::RightArrow);
    UpDown* step = &form.AlignStepUpDown;
    // Each click passes the button's direction to UserSetPosition; giving the button as context
    // ends the connection when the button goes.
    QObject::connect(button, &QToolButton::clicked, button, [step, direction] { step->UserSetPosition(direction); });
    // The buttons are enabled only while the step up-down is, and follow every change to it.
    const auto follow = [button, step](Control&) { button->setEnabled(step->Enabled()); };
    follow(*step);
    const int id = step->Observe(follow);
    // The up-down outlives the button, so it stops being observed when the button is destroyed.
    QObject::connect(button, &QObject::destroyed, [step, id] { step->Unobserve(id); });
    timeRow->addWidget(button);
  }
  rows->addRow("Injection time", time);
  rows->addRow(CheckFor(form.AutoCheck, group));
  rows->addRow(CheckFor(form.SingleCheck, group));
  layout->addWidget(group, 0, Qt::AlignTop);
  layout->addStretch(1);
}

}  // namespace kelvaris::qt
