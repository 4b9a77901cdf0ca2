/*
 * Fills the About window's labels and buttons in the constructor, and supplies as static functions
 * the version text, the build date and the two licence lists that LicenceText joins into plain
 * text.
 */
#include "app/about_dialog.h"

#include "app/help_file.h"

namespace kelvaris {

TAboutDialog::TAboutDialog(WindowSystem& ws) : TDialogWindow("AboutDialog", "About Kelvaris"), ws_(ws) {
  VersionLabel.SetCaption(VersionText());
  BuildLabel.SetCaption("Built " + BuildDateText());
  OKButton.SetCaption("OK");
  HelpButton.SetCaption("&Help");
  // The Help click opens the help file at this dialog's topic through ws_, which is held by
  // reference, so the window system must outlive the dialog.
  HelpButton.OnClick = [this] { ws_.ShowHelp(kHelpFile, kHelpTopic); };
  // OK closes the window with the Ok result.
  AddCloseButton(OKButton, ModalResult::Ok);
  for (Control* c : std::initializer_list<Control*>{&VersionLabel, &BuildLabel, &OKButton, &HelpButton})
    Controls.Add(*c);
}

std::string TAboutDialog::VersionText() { return "Kelvaris 2.0"; }

// __DATE__ is the date this source file was compiled, so a build that does not recompile this file
// keeps the earlier date.
std::string TAboutDialog::BuildDateText() { return __DATE__; }

const std::vector<LicenceNote>& TAboutDialog::Libraries() {
  // Function-local static, built on first call and returned by reference for the rest of the
  // program.
  static const std::vector<LicenceNote> libraries{
      {"Qt 6 (widgets, printing, SVG)", "GNU LGPL version 3"},
      {"tinyxml2", "zlib licence"},
      {"Expat", "MIT licence"},
      {"minizip", "zlib licence"},
      {"zlib", "zlib licence"},
      {"nlohmann/json (kelvaris-cli)", "MIT licence"},
      {"GoogleTest (tests only)", "BSD 3-clause licence"},
      {"Liberation fonts (tests only)", "SIL Open Font Licence 1.1"},
  };
  return libraries;
}

const std::vector<LicenceNote>& TAboutDialog::Fixtures() {
  static const std::vector<LicenceNote> fixtures{
      {"Compound-document result files (allotropy project, Benchling)", "MIT licence"},
      {"XML result documents (osvalB/pykingenie)", "MIT licence (Osvaldo Burastero 2025)"},
      {"Zip of fitting examples (isaacsas/SPRFittingPaper2023.jl)", "MIT licence"},
      {"The bundled example examples/demo_run.txt", "made by Kelvaris's own run generator"},
  };
  return fixtures;
}

std::string TAboutDialog::LicenceText() {
  // Two headed sections with a blank line between them; each entry is indented two spaces as
  // "what: licence".
  std::string text = "Libraries\n";
  for (const LicenceNote& n : Libraries()) text += "  " + n.what + ": " + n.licence + "\n";
  text += "\nTest and example files\n";
  for (const LicenceNote& n : Fixtures()) text += "  " + n.what + ": " + n.licence + "\n";
  return text;
}

}  // namespace kelvaris
