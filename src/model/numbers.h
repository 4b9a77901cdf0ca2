// Numbers in text: how typed numbers are read and how values are written.
// Every function uses the locale's decimal separator (LocaleDecimalSeparator),
// which the window system installs at start-up; output always carries it.
#pragma once

#include <string>
#include <string_view>

namespace kelvaris {

// The locale's decimal separator, read at every call. '.' until set.
char LocaleDecimalSeparator();
void SetLocaleDecimalSeparator(char separator);

// Sets the separator for the life of the object (tests, the CLI).
class ScopedDecimalSeparator {
 public:
  explicit ScopedDecimalSeparator(char separator);
  ~ScopedDecimalSeparator();
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

 private:
  char saved_;
};

// Reads a typed number leniently: unit letters, words and a bracketed
// uncertainty are ignored, either separator is accepted, and a text that
// cannot be read gives `fallback`. A number past the largest double reads as
// an infinity (with its sign), one below the smallest as zero.
// Never allocates for short texts.
double ParseNumber(std::string_view text, double fallback);

// The prefix followed by the value with magnitude-dependent decimals
// ("0.00" for zero, "5.00e-3", "0.050", "5.00", "50.00", "500.0").
std::string FormatNumber(std::string_view prefix, double value);

// Value(uncertainty) writers; the uncertainty comes first. An uncertainty
// that is not above zero means none is known.
std::string FormatFixedWithError(double uncertainty, double value);       // 12.3(5)
std::string FormatMolarWithError(double uncertainty, double value);       // 460(30)nM
std::string FormatScientificWithError(double uncertainty, double value);  // 1.23(5)e-3
std::string FormatShortestWithError(double uncertainty, double value);    // 1.23(5)e-5
// A mass concentration in g/L with its uncertainty, written per ml with an
// SI prefix ("46(3)ug/ml"), or in exponent form with its unit for tables
// without units ("4.6(3)e-5 g/ml"): never a bare number taken for molar.
std::string FormatMassWithError(double uncertainty, double gramsPerLitre);
std::string FormatMassScientificWithError(double uncertainty, double gramsPerLitre);

// Fixed notation rounded to `precision` significant digits but never more
// than `decimals` decimals: (60, 4, 2) gives "60.00", (123.456, 4, 2)
// "123.50", (0.12345, 6, 3) "0.123". A value with more than `precision`
// integer digits goes to scientific notation ("1.235E+04"); one that is not
// finite is written as 0.
std::string FormatFixedDigits(double value, int precision, int decimals);

// Fixed notation after a display pattern: "0.00" is (2, 2), "0.0##" is
// (1, 3); halves round away from zero. Not finite values as FormatNumber.
std::string FormatFixedPattern(double value, int minDecimals, int maxDecimals);
// The "0.000e-0" pattern: three decimals, "e", the exponent with a minus
// sign only when negative and no leading zeros (1.500e-7, 2.000e3).
std::string FormatExponentPattern(double value);
// The same with minDecimals to maxDecimals decimals, trailing zeros dropped
// down to minDecimals: "0.00##e-0" is (2, 4), giving 1.50e-7 and 1.2346e-7.
std::string FormatExponentPattern(double value, int minDecimals, int maxDecimals);

// Replaces the other separator by the locale's one, in place.
void LocaliseDecimalSeparator(std::string& text);

// A concentration in mol/L with an SI prefix: 150nM, 25.0uM, dmso, x.
std::string FormatMolar(double molar);
// The same in exponent form without unit: 1.50e-7.
std::string FormatMolarExponent(double molar);
// A mass concentration in g/L, written per ml with an SI prefix: 0.13 gives
// 130ug/ml; in exponent form with its unit: 1.30e-4g/ml.
std::string FormatMass(double gramsPerLitre);
std::string FormatMassExponent(double gramsPerLitre);
// A curve's concentration: molar (M) or, with `mass`, in g/L.
std::string FormatConcentration(double value, bool mass);

}  // namespace kelvaris
