/*
 * Print options dialog. The constructor adds the pages, sets captions and defaults, wires the
 * click handlers and registers the three closing buttons. Print and PDF go through Confirm, which
 * allows closing only when Choices reports something chosen, and otherwise passes kEmptyReportText
 * to OnRefused. The two scale boxes behave as a pair in which exactly one stays checked.
 */
#include "app/print_prop_dialog.h"

namespace kelvaris {

TPrintPropDialog::TPrintPropDialog() : TDialogWindow("PrintPropDialog", "Print") {
  for (const char* caption : {"Sections", "Printer", "Experiment"}) Pages.AddPage(caption, caption);
  Pages.SetActivePageIndex(0);
  MethodDetailsCheck.SetCaption("Method details");
  AffinityTableCheck.SetCaption("Affinity table");
  KineticsTableCheck.SetCaption("Kinetics table");
  DMSOGraphCheck.SetCaption("DMSO standard curve");
  PrintGraphCheck.SetCaption("Result page");
  ScaleCheck.SetCaption("Independent scale");
  // The independent scale box starts disabled; PrintGraphCheckClick enables it to follow the
  // result page box.
  ScaleCheck.SetEnabled(false);
  ColorCheck.SetCaption("Use color");
  ColorCheck.SetChecked(true);
  Scale100Button.SetCaption("100%");
  Scale100Button.SetChecked(true);
  Scale80Button.SetCaption("80%");
  PageNameCheck.SetCaption("Name on each page");
  PageNameCheck.SetChecked(true);
  PageNumberCheck.SetCaption("Page numbers");
  PageNumberCheck.SetChecked(true);
  PrinterLabel.SetCaption("Printer:");
  SetupButton.SetCaption("Setup...");
  PrintOKButton.SetCaption("Print");
  PdfButton.SetCaption("Save as PDF...");
  CancelButton.SetCaption("Cancel");

  PrintGraphCheck.OnClick = [this] { PrintGraphCheckClick(); };
  Scale100Button.OnClick = [this] { ScaleButtonClick(Scale100Button); };
  Scale80Button.OnClick = [this] { ScaleButtonClick(Scale80Button); };
  SetupButton.OnClick = [this] { SetupButtonClick(); };
  PrintOKButton.OnClick = [this] { Confirm(poPrint); };
  PdfButton.OnClick = [this] { Confirm(poPdf); };
  // Cancel always allows closing, whatever is chosen.
  CancelButton.OnClick = [this] {
    outcome_ = poCancel;
    mayClose_ = true;
  };

  for (Control* c : std::initializer_list<Control*>{
           &Form, &Pages, &MethodDetailsCheck, &AffinityTableCheck, &KineticsTableCheck, &DMSOGraphCheck,
           &PrintGraphCheck, &ScaleCheck, &ColorCheck, &Scale100Button, &Scale80Button, &PageNameCheck,
           &PageNumberCheck, &PrinterLabel, &SetupButton, &ExperimentText, &PrintOKButton, &PdfButton, &CancelButton})
    Controls.Add(*c);
  AddCloseButton(PrintOKButton, ModalResult::Ok);
  AddCloseButton(PdfButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
}

void TPrintPropDialog::Confirm(Outcome outcome) {
  outcome_ = outcome;
  // Nothing chosen keeps the dialog open, and OnRefused is called only when set.
  mayClose_ = !Choices().Empty();
  if (!mayClose_ && OnRefused) OnRefused(kEmptyReportText);
}

void TPrintPropDialog::PrintGraphCheckClick() { ScaleCheck.SetEnabled(PrintGraphCheck.Checked()); }

void TPrintPropDialog::ScaleButtonClick(CheckBox& pressed) {
  // Only the button turned on decides; turning one off by hand is undone.
  CheckBox& other = &pressed == &Scale100Button ? Scale80Button : Scale100Button;
  // Checking one box unchecks the other; unchecking the only checked box checks it again.
  if (pressed.Checked()) {
    if (other.Checked()) other.SetChecked(false);
  } else if (!other.Checked()) {
    pressed.SetChecked(true);
  }
}

void TPrintPropDialog::SetupButtonClick() {
  if (!OnPrinterSetup) return;
  // The name returned by the callback is kept and shown, and an empty name shows as Default.
  PrinterName = OnPrinterSetup();
  ShowPrinter(PrinterName);
}

void TPrintPropDialog::ShowPrinter(const std::string& name) {
  PrinterLabel.SetCaption(name.empty() ? "Printer: Default" : "Printer: " + name);
}

ReportChoices TPrintPropDialog::Choices() const {
  ReportChoices c;
  // A disabled section counts as unchecked, whatever its check box shows.
  c.methodDetails = MethodDetailsCheck.Checked() && MethodDetailsCheck.Enabled();
  c.affinityTable = AffinityTableCheck.Checked() && AffinityTableCheck.Enabled();
  c.kineticsTable = KineticsTableCheck.Checked() && KineticsTableCheck.Enabled();
  c.standardGraph = DMSOGraphCheck.Checked() && DMSOGraphCheck.Enabled();
  c.resultGraphs = PrintGraphCheck.Checked();
  // The independent scale counts only when result graphs are printed.
  c.independentScale = ScaleCheck.Checked() && c.resultGraphs;
  c.colour = ColorCheck.Checked();
  c.reduced = Scale80Button.Checked();
  c.pageName = PageNameCheck.Checked();
  c.pageNumbers = PageNumberCheck.Checked();
  c.notes = ExperimentText.Text();
  return c;
}

}  // namespace kelvaris
