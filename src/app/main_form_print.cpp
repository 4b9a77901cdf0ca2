// The "Print results" command: the print dialog, then the report on the
// printer or in a PDF file.
#include "app/local_time.h"
#include "app/main_form.h"
#include "app/print_prop_dialog.h"
#include "app/report_printer.h"
#include "app/report_text.h"
#include "platform/shifted_canvas.h"

namespace kelvaris {

namespace {

// Falls back to a fixed job name when ReportTitle gives an empty title for the data file. Printer
// jobs and PDF jobs both take their title from here.
std::string JobTitle(const std::string& dataFilePath) {
  const std::string title = ReportTitle(dataFilePath);
  return title.empty() ? std::string("Kelvaris report") : title;
}

}  // namespace

// Clears the previous dialog's OnRefused first, so that dialog no longer calls into this form. A
// null dialog leaves no handler attached. For a new dialog, each refusal shows its text in a
// warning box.
void TMainForm::SetPrintDialog(TPrintPropDialog* dialog) {
  if (printDialog_) printDialog_->OnRefused = nullptr;
  printDialog_ = dialog;
  if (dialog)
    dialog->OnRefused = [this](const std::string& text) { ws_.MessageBox(text, "Print", MsgButtons::Ok, MsgIcon::Warning); };
}

bool TMainForm::ReportIsEmpty() {
  if (!printDialog_) return true;
  // The checks are refreshed first, so the choices tested follow the current analysis rather than
  // the state when the dialog was last shown.
  RefreshReportChecks();
  return printDialog_->Choices().Empty();
}

void TMainForm::PrepareReportDialog() {
  if (!printDialog_) return;
  TPrintPropDialog& dialog = *printDialog_;
  RefreshReportChecks();
  dialog.ShowPrinter(dialog.PrinterName);
  // The notes are rewritten with the current temperature and flow rate. SetText runs only when the
  // text actually changes.
  const std::string notes =
      NotesWithValues(dialog.ExperimentText.Text(), Experiment.Temperature, Experiment.FlowRate);
  if (notes != dialog.ExperimentText.Text()) dialog.ExperimentText.SetText(notes);
}

void TMainForm::RefreshReportChecks() {
  if (!printDialog_) return;
  TPrintPropDialog& dialog = *printDialog_;
  bool fitted = false, modelled = false;
  // Counting starts at index 1, so entry 0 of Ligands never enables a table. With only one entry,
  // both flags stay false and both table checks are disabled.
  for (std::size_t f = 1; f < Experiment.Ligands.size(); ++f) {
    fitted = fitted || Experiment.Ligands[f].FitOn;
    modelled = modelled || Experiment.Ligands[f].Model != 0;
  }
  dialog.AffinityTableCheck.SetEnabled(fitted);
  dialog.KineticsTableCheck.SetEnabled(modelled);
  // The DMSO graph check is unchecked before it is disabled, so a disabled check never stays
  // checked while the solvent correction is off.
  if (!Experiment.Switches.Solvent && dialog.DMSOGraphCheck.Checked()) dialog.DMSOGraphCheck.SetChecked(false);
  dialog.DMSOGraphCheck.SetEnabled(Experiment.Switches.Solvent);
}

void TMainForm::PrintButtonClick() {
  if (Experiment.Busy || !printDialog_) return;
  PrepareReportDialog();
  // Nothing is printed unless the dialog closes with OK. Pending messages are handled before the
  // job starts.
  if (ws_.ShowModal(printDialog_->Form) != ModalResult::Ok) return;
  ws_.ProcessMessages();
  // A PDF outcome goes through the save-file path instead, which asks for a file name of its own.
  if (printDialog_->LastOutcome() == TPrintPropDialog::poPdf) {
    SaveReportAsPdfClick();
    return;
  }
  PrintRequest request;
  request.title = JobTitle(DataFilePath);
  // No setup dialog is shown; the printer is the one named in the print dialog, and an empty name
  // means the default printer.
  request.showSetup = false;
  request.printerName = printDialog_->PrinterName;
  std::unique_ptr<PrintJob> job = ws_.BeginPrint(request);
  const std::string printer = request.printerName.empty() ? "the default printer" : request.printerName;
  // There are two separate warnings: no job could be started, or the job was started but
  // PrintReport reported failure.
  if (!job)
    ws_.MessageBox("Printing could not start on " + printer + ": no printer is available or it refused the job.",
                   "Print", MsgButtons::Ok, MsgIcon::Warning);
  else if (!PrintReport(*job))
    ws_.MessageBox("Printing on " + printer + " failed; the report may be incomplete.", "Print", MsgButtons::Ok,
                   MsgIcon::Warning);
}

bool TMainForm::PrintReport(PrintJob& job) {
  if (!printDialog_) return false;
  // The sections follow the analysis as it is now, also when the dialog
  // was last shown before it changed.
  RefreshReportChecks();
  // The graphs' insets show the intervals held now, also when the Result
  // page was not visited since they were computed.
  FillResultInsets();
  // The choices are read only after the refresh and the insets, so they match what will be
  // printed.
  const ReportChoices choices = printDialog_->Choices();
  ReadNotesValues(choices.notes, Experiment.Temperature, Experiment.FlowRate);
  // Uses the ReportDateText hook when one is set. Otherwise it uses the local date and time in the
  // locale's formats, separated by two spaces.
  TReportPrinter printer(*this, job, choices, ReportDateText ? ReportDateText() : LocalTimeText("%x  %X"));
  printer.Print();
  // The result is whatever ending the job returns, so a failure at that point reaches the caller's
  // message.
  return job.End();
}

void TMainForm::SaveReportAsPdfClick() {
  if (Experiment.Busy) return;
  SaveDialogRequest request;
  request.title = "Save report as PDF";
  request.filters = {{"PDF files", "*.pdf"}};
  request.defaultExtension = "pdf";
  request.startFolder = DataFolder;
  const std::string title = ReportTitle(DataFilePath);
  // The suggested name is the report title plus ".pdf", or "report.pdf" when the title is empty.
  request.fileName = (title.empty() ? std::string("report") : title) + ".pdf";
  const SaveDialogResult chosen = ws_.SaveFileDialog(request);
  // A cancelled dialog or an empty path ends quietly. Any false result from SaveReportAsPdf,
  // including an empty report, shows the write warning.
  if (chosen.outcome != DialogOutcome::Accepted || chosen.path.empty()) return;
  if (!SaveReportAsPdf(chosen.path))
    ws_.MessageBox("Unable to write " + chosen.path, "Print", MsgButtons::Ok, MsgIcon::Warning);
}

bool TMainForm::SaveReportAsPdf(const std::string& path, const std::string& pageSize) {
  // An empty report writes no file: an existing one stays as it was.
  if (ReportIsEmpty()) return false;
  PrintRequest request;
  request.title = JobTitle(DataFilePath);
  request.pdfPath = path;
  request.showSetup = false;
  request.pageSize = pageSize;
  std::unique_ptr<PrintJob> job = ws_.BeginPrint(request);
  // PrintReport runs only when a job was started. The result is false for an empty report, a job
  // that could not start, or a failed print.
  return job && PrintReport(*job);
}

void TMainForm::PrintStandardGraph(Canvas& canvas, const Rect& where, bool colour) {
  // The screen graph keeps its own size; the page gets one of its own.
  const int width = StandardGraph.Width(), height = StandardGraph.Height();
  // The graph is resized to the target rectangle and painted through a canvas offset to its
  // corner. The colour flag is passed inverted.
  StandardGraph.SetSize(where.Width(), where.Height());
  ShiftedCanvas shifted(canvas, where.left, where.top, where.Width(), where.Height(), !colour);
  StandardGraph.Paint(shifted, Experiment, Experiment.Switches.Solvent, FlowCellFilter(), true);
  // The screen size is restored and the graph invalidated, so the screen is repainted at its own
  // layout.
  StandardGraph.SetSize(width, height);
  StandardGraph.Invalidate();
}

}  // namespace kelvaris
