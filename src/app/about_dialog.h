// The "About Kelvaris" window, opened by the version button: the program's
// version and build date, and the licences of the libraries it is built on
// and of the third-party files shipped with its tests.
#pragma once

#include <string>
#include <vector>

#include "app/dialogs.h"

namespace kelvaris {

struct LicenceNote {
  std::string what;     // a library or data file
  std::string licence;  // its licence, in a few words
};

class TAboutDialog : public TDialogWindow {
 public:
  explicit TAboutDialog(WindowSystem& ws);

  static constexpr const char* kHelpTopic = "dialogs/about_dialog.htm";

  Label VersionLabel{"VersionLabel"};  // "Kelvaris 2.0"
  Label BuildLabel{"BuildLabel"};      // "Built <date>"
  Action OKButton{"OKButton"};
  Action HelpButton{"HelpButton"};

  static std::string VersionText();
  static std::string BuildDateText();
  static const std::vector<LicenceNote>& Libraries();
  static const std::vector<LicenceNote>& Fixtures();
  // Everything the window lists, as plain text (also what it copies).
  static std::string LicenceText();

 private:
  WindowSystem& ws_;
};

}  // namespace kelvaris
