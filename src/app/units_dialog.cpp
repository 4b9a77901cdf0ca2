#include "app/units_dialog.h"

#include <algorithm>
#include <cctype>

namespace kelvaris {

TTableDialog::TTableDialog() : TDialogWindow("TableDialog", "Set Concentration Units") {
  UnitsGroup.SetItems({"Dilution", "Picomolar (p)", "Nanomolar (n)", "Micromolar (u)", "Millimolar (m)", "Molar (none)"});
  UnitsGroup.SetItemIndex(cuMolar);
  OKButton.SetCaption("OK");
  CancelButton.SetCaption("Cancel");
  for (Control* c : std::initializer_list<Control*>{&UnitsGroup, &OKButton, &CancelButton}) Controls.Add(*c);
  AddCloseButton(OKButton, ModalResult::Ok);
  AddCloseButton(CancelButton, ModalResult::Cancel);
}

std::string TextInUnit(std::string_view text, int unit, char separator) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string out(text);
  for (char letter : {'p', 'n', 'u', 'm'}) {
    const std::size_t at = lower.find(letter);
    if (at == std::string::npos) continue;
    out.resize(at);
    break;
  }
  switch (unit) {
    case cuMolar:
      if (out.find(separator) == std::string::npos && out.find_first_of("eE") == std::string::npos) {
        out += separator;
        out += '0';
      }
      break;
    case cuDilution:
      if (const std::size_t at = out.find(separator); at != std::string::npos) out.resize(at);
      break;
    case cuPico: out += 'p'; break;
    case cuNano: out += 'n'; break;
    case cuMicro: out += 'u'; break;
    case cuMilli: out += 'm'; break;
    default: break;
  }
  return out;
}

}  // namespace kelvaris
