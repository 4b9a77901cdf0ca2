// The "Print" dialog: which sections the report holds, colour, page area
// and footer, and free notes about the experiment. It is created once and
// kept, so its check marks and notes carry over from one print to the next.
#pragma once

#include <functional>
#include <string>

#include "app/dialogs.h"

namespace kelvaris {

// What the report is to hold, as the dialog's controls say.
struct ReportChoices {
  bool methodDetails = false;
  bool affinityTable = false;
  bool kineticsTable = false;
  bool standardGraph = false;
  bool resultGraphs = false;
  bool independentScale = false;
  bool colour = true;
  bool reduced = false;  // "80%"
  bool pageName = true;
  bool pageNumbers = true;
  std::string notes;  // lines separated by '\n'
  bool AnyText() const { return methodDetails || affinityTable || kineticsTable; }
  // Nothing would be printed but footers: no text section and no graphs
  // (the standard graph belongs to the graph section).
  bool Empty() const { return !AnyText() && !resultGraphs; }
};

// Said when the chosen sections would print an empty report.
inline constexpr const char* kEmptyReportText =
    "Nothing to print: tick a section of the report (Method details, Affinity table, Kinetics table or "
    "Result page).";

class TPrintPropDialog : public TDialogWindow {
 public:
  // How the dialog was closed.
  enum Outcome { poCancel = 0, poPrint, poPdf };

  TPrintPropDialog();

  PageControl Pages{"PrintPages"};  // "Sections", "Printer", "Experiment"
  // "Sections": the "Data" and "Graphs" groups.
  CheckBox MethodDetailsCheck{"MethodDetailsCheck"};
  CheckBox AffinityTableCheck{"AffinityTableCheck"};
  CheckBox KineticsTableCheck{"KineticsTableCheck"};
  CheckBox DMSOGraphCheck{"DMSOGraphCheck"};
  CheckBox PrintGraphCheck{"PrintGraphCheck"};
  CheckBox ScaleCheck{"ScaleCheck"};
  // "Printer": the "Options" group, the printer and its set-up.
  CheckBox ColorCheck{"ColorCheck"};
  CheckBox Scale100Button{"Scale100Button"};
  CheckBox Scale80Button{"Scale80Button"};
  CheckBox PageNameCheck{"PageNameCheck"};
  CheckBox PageNumberCheck{"PageNumberCheck"};
  Label PrinterLabel{"PrinterLabel"};
  Action SetupButton{"SetupButton"};
  // "Experiment": the notes.
  EditBox ExperimentText{"ExperimentText"};
  // "Print" confirms; "Save as PDF..." confirms into a file.
  Action PrintOKButton{"PrintOKButton"};
  Action PdfButton{"PdfButton"};
  Action CancelButton{"CancelButton"};

  void PrintGraphCheckClick();
  // The two page-area buttons behave as one radio group.
  void ScaleButtonClick(CheckBox& pressed);
  void SetupButtonClick();
  // The printer's name ("" for the default printer) shown by PrinterLabel.
  void ShowPrinter(const std::string& name);
  // The printer chosen through "Setup..." ("" for the default).
  std::string PrinterName;
  // Runs the platform's printer set-up; returns the printer's name
  // afterwards. Unset: "Setup..." does nothing.
  std::function<std::string()> OnPrinterSetup;

  Outcome LastOutcome() const { return outcome_; }
  void FormShow() override {
    outcome_ = poCancel;
    mayClose_ = true;
  }
  // "Print" and "Save as PDF..." close the dialog only when the report
  // would hold something.
  bool MayClose() const override { return mayClose_; }
  // Says why the dialog stays open (set by the main window).
  std::function<void(const std::string& text)> OnRefused;

  ReportChoices Choices() const;

 private:
  void Confirm(Outcome outcome);

  Outcome outcome_ = poCancel;
  bool mayClose_ = true;
};

}  // namespace kelvaris
