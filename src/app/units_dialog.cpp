/*
 * Builds the units dialog with Molar chosen at the start, and rewrites a cell's text in a chosen
 * unit. TextInUnit searches a lowercased copy of the text and cuts the original at the same index,
 * since both strings have the same length. The old unit is cut off first, then the new unit is
 * applied.
 */
#include "app/units_dialog.h"

#include <algorithm>
#include <cctype>

#include "model/sample_layout.h"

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

namespace {

// Where the unit of a mass per volume begins ("130ug/ml", "2 g/L",
// "130 µg/ml"): its prefix and any space before it go with it.
std::size_t MassUnitStart(std::string_view lower) {
  double grams = 0;
  std::size_t at = lower.find("g/");
  // Anything that is not mass text, or that has no "g/", returns npos, and the caller then falls
  // back to the prefix letters.
  if (!ReadMassText(lower, grams) || at == std::string_view::npos) return std::string_view::npos;
  // For "130ug/ml", "g/" is at 4 and 'u' is at 3, so the cut is at 3 and "130" is left.
  if (at > 0 && std::string_view("pnumk").find(lower[at - 1]) != std::string_view::npos) {
    --at;
  } else if (at > 0 && lower[at - 1] == '\xB5') {
    --at;
    if (at > 0 && lower[at - 1] == '\xC2') --at;
  }
  while (at > 0 && lower[at - 1] == ' ') --at;
  return at;
}

}  // namespace

std::string TextInUnit(std::string_view text, int unit, char separator) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string out(text);
  if (const std::size_t mass = MassUnitStart(lower); mass != std::string::npos) {
    out.resize(mass);
  } else {
    // Letters are tried in the order p, n, u, m, not by position. For "5nm", 'p' is missing and
    // 'n' is at 1, which leaves "5".
    for (char letter : {'p', 'n', 'u', 'm'}) {
      const std::size_t at = lower.find(letter);
      if (at == std::string::npos) continue;
      out.resize(at);
      break;
    }
  }
  switch (unit) {
    case cuMolar:
      // With '.' as the separator, "5" becomes "5.0", while "1e-6" and "2.5" stay as they are.
      if (out.find(separator) == std::string::npos && out.find_first_of("eE") == std::string::npos) {
        out += separator;
        out += '0';
      }
      break;
    case cuDilution:
      // For a dilution, "2.5" becomes "2".
      if (const std::size_t at = out.find(separator); at != std::string::npos) out.resize(at);
      break;
    case cuPico: out += 'p'; break;
    case cuNano: out += 'n'; break;
    case cuMicro: out += 'u'; break;
    case cuMilli: out += 'm'; break;
    // A unit of -1 falls through here, so only the old unit is removed.
    default: break;
  }
  return out;
}

}  // namespace kelvaris
