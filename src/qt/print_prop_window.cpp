/*
 * Builds the Print dialog's widgets over a TPrintPropDialog model and ties each control to the
 * model's member through the binders. The three tabs hold the section switches, the printer
 * options and the experiment notes; they are added without titles and the tab widget is then bound
 * to the model's Pages. Print and Save as PDF close the dialog only when the model's MayClose
 * allows it, Cancel rejects it, and the model reaches the printer setup through a hook set here.
 * Run calls the model's FormShow before the modal loop, and the destructor clears the hook and the
 * bindings.
 */
#include "qt/print_prop_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "qt/control_binders.h"
#include "qt/pages/page_parts.h"
#include "qt/qt_print_job.h"
#include "qt/qt_text.h"

namespace kelvaris::qt {

namespace {

// A titled box with the given widgets stacked in the order given.
QGroupBox* Group(const char* title, std::initializer_list<QWidget*> widgets, QWidget* parent) {
  auto* group = new QGroupBox(QString::fromUtf8(title), parent);
  auto* layout = new QVBoxLayout(group);
  for (QWidget* w : widgets) layout->addWidget(w);
  return group;
}

QRadioButton* RadioFor(CheckBox& model, QWidget* parent) {
  auto* button = new QRadioButton(parent);
  button->setObjectName(ToQString(model.Name()));
  // Auto-exclusion is off, so Qt does not uncheck one scale button when the other is checked;
  // their states are left to their bindings.
  button->setAutoExclusive(false);
  Bind(model, button);
  return button;
}

}  // namespace

PrintPropWindow::PrintPropWindow(TPrintPropDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(ToQString(model.Form.Name()));
  setWindowTitle(ToQString(model.Form.Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(ToQString(model.Pages.Name()));

  // No parent here; addTab below makes the tab widget its parent.
  auto* sections = new QWidget;
  auto* sectionsLayout = new QHBoxLayout(sections);
  sectionsLayout->addWidget(Group("Data",
                                  {CheckFor(model.MethodDetailsCheck, sections), CheckFor(model.AffinityTableCheck, sections),
                                   CheckFor(model.KineticsTableCheck, sections)},
                                  sections));
  sectionsLayout->addWidget(Group("Graphs",
                                  {CheckFor(model.DMSOGraphCheck, sections), CheckFor(model.PrintGraphCheck, sections),
                                   CheckFor(model.ScaleCheck, sections)},
                                  sections));
  tabs->addTab(sections, QString());

  auto* printer = new QWidget;
  auto* printerLayout = new QVBoxLayout(printer);
  printerLayout->addWidget(Group("Options",
                                 {CheckFor(model.ColorCheck, printer), RadioFor(model.Scale100Button, printer),
                                  RadioFor(model.Scale80Button, printer), CheckFor(model.PageNameCheck, printer),
                                  CheckFor(model.PageNumberCheck, printer)},
                                 printer));
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(BoundTo<QLabel>(model.PrinterLabel, printer), 1);
  printerRow->addWidget(BoundTo<QPushButton>(model.SetupButton, printer));
  printerLayout->addLayout(printerRow);
  printerLayout->addStretch(1);
  tabs->addTab(printer, QString());

  auto* notes = new QPlainTextEdit;
  notes->setObjectName(ToQString(model.ExperimentText.Name()));
  notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Bind(model.ExperimentText, notes);
  tabs->addTab(notes, QString());
  // Bound only once all three pages are added, so any page index the model holds refers to an
  // existing tab.
  Bind(model.Pages, tabs);
  layout->addWidget(tabs, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* print = BoundTo<QPushButton>(model.PrintOKButton, this);
  // The default button, so Enter in the dialog presses Print.
  print->setDefault(true);
  buttons->addWidget(print);
  QPushButton* pdf = BoundTo<QPushButton>(model.PdfButton, this);
  buttons->addWidget(pdf);
  buttons->addWidget(BoundTo<QPushButton>(model.CancelButton, this));
  layout->addLayout(buttons);
  // The binders have run the models' handlers first.
  // An empty report keeps the dialog open.
  for (QPushButton* confirm : {print, pdf})
    connect(confirm, &QPushButton::clicked, this, [this] {
      if (model_.MayClose()) accept();
    });
  // Looked up by object name, so this depends on the cancel button carrying the name CancelButton.
  connect(findChild<QPushButton*>("CancelButton"), &QPushButton::clicked, this, &QDialog::reject);
  // The hook runs the printer setup over this window with the model's PrinterName.
  model_.OnPrinterSetup = [this] { return RunPrinterSetup(this, model_.PrinterName); };
  resize(380, 300);
}

PrintPropWindow::~PrintPropWindow() {
  // Cleared first so the model cannot call back into a window being destroyed; then the bindings
  // to this dialog's widgets are released.
  model_.OnPrinterSetup = nullptr;
  ReleaseBindings(this);
}

ModalResult PrintPropWindow::Run() {
  model_.FormShow();
  // Any close other than accept, including Escape and the window's close button, maps to Cancel.
  return exec() == QDialog::Accepted ? ModalResult::Ok : ModalResult::Cancel;
}

// Escape and the close button come here; it behaves exactly as QDialog's own reject.
void PrintPropWindow::reject() { QDialog::reject(); }

}  // namespace kelvaris::qt
