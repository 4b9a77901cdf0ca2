// The pieces of a method file that need no window: its version, its
// "key: value" lines, the scanner the sections read their own tokens with,
// the kinetic parameter lines and the embedded curve data in both forms.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/curve_info.h"
#include "model/curve_kinetics.h"
#include "model/curve_set.h"

namespace kelvaris {

inline constexpr const char* kMethodHeader = "Kelvaris 2.00 Method File";
// Files from this version on separate window values and grid cells by TAB,
// older ones by ", ".
inline constexpr int kTabSeparatedVersion = 110;

// 100 x d9 + 10 x d11 + d12 of the header line ("Kelvaris 2.00 Method
// File" gives 200); a character that is not a digit counts as 0.
int MethodFileVersion(std::string_view header);

// The value of a "key: value" line: from two characters after the first
// colon ("" when the line ends before).
std::string_view MethodValue(std::string_view line);

// The two or three values of a window line in the file's separator.
std::vector<std::string_view> WindowFields(std::string_view value, int version);

// Walks the text part the way the reader's sections read it: lines, whole
// numbers and separator-delimited tokens. Never reads past the text.
class MethodScanner {
 public:
  explicit MethodScanner(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }
  std::string_view Text() const { return text_; }

  // The next line without its line feed; false at the end of the text.
  bool ReadLine(std::string_view& line);
  // A whole number after optional white space ("%d"): false, with nothing
  // consumed but the white space, when none follows. Values past the int
  // range are clamped.
  bool ReadInt(int& value);
  // Skips the characters of `set`.
  void Skip(std::string_view set);
  // The characters up to one of `stops` (or the end), consumed.
  std::string_view ReadUntil(std::string_view stops);
  // One character, or -1 at the end.
  int Get() { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }
  int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The text of a method file as its reader sees it: up to the first byte 1A
// and up to the line that starts the embedded data, with CR before LF
// dropped.
std::string MethodTextPart(std::string_view bytes);

// The parameter names, in slot order. The last four are written only for
// the models that read them, so that a method of the first models keeps
// the lines it always had.
inline constexpr const char* kKineticParameterNames[kKineticSlots] = {
    "KinConc", "KinKm",  "KinKa",  "KinKd",    "KinRmax", "KinStart", "KinStop",
    "KinJump", "KinA0", "KinKa2", "KinKd2", "KinRmax2", "KinDrift"};
inline constexpr int kFirstModelsKineticSlots = ksA0 + 1;

// "name: curve value error link fit linked fitSetByUser linkSet text\n".
// Values are written with every digit they need, so they read back exactly.
void WriteKineticParameterLine(std::string& out, const char* name, int curve, const KineticParameter& p);
// The text after the colon of such a line into `p` (value, error, link, the
// four switches and the text); fields that cannot be read keep what the
// start left (zero). `curve` gets the curve index, -1 when there is none.
void ReadKineticParameterLine(std::string_view text, KineticParameter& p, int& curve);
// "KinParam: covariance residualSum model tableRow\n" and its reader.
void WriteKinParamLine(std::string& out, const TCurveKinetics& record);
void ReadKinParamLine(std::string_view value, TCurveKinetics& record);

// A double in the shortest form that reads back to the same value.
std::string ExactNumber(double value);

// Free text kept on one line of the text part: a backslash becomes "\\",
// TAB, line feed and carriage return "\t", "\n" and "\r", any other control
// byte (the 1A that ends the text part among them) "\xHH"; every other byte
// is written as it is. The reader undoes exactly this and keeps an escape
// it does not know as it stands.
std::string EscapeLineText(std::string_view text);
std::string UnescapeLineText(std::string_view text);
// Whether a text holds a byte below 20 or 7F.
bool HasControlCharacter(std::string_view text);

// "TextEscapes: 1", right after the time stamp, says that every text and
// path of the file (data file, boxes, grid cells, names) is escaped as
// above. The writer adds it only when some text holds a control character,
// so that a line break in a name cannot add lines to the method; files
// without it are read as they stand.
inline constexpr const char* kTextEscapesKey = "TextEscapes";

// Where to look for the data file a method's "Data file:" line names, in
// order: an absolute path as it is; a relative one first in the method's
// folder, then as written (from the current folder), as older files were
// read.
std::vector<std::string> MethodDataFilePaths(const std::string& written, const std::string& methodPath);

// "KinStatus: flowCell text\n\n": the status of a flow cell's last kinetic
// fit, its text escaped. The reader returns false when the line names no
// flow cell.
inline constexpr const char* kKineticStatusKey = "KinStatus";
void WriteKineticStatusLine(std::string& out, int flowCell, std::string_view status);
bool ReadKineticStatusLine(std::string_view value, int& flowCell, std::string& status);

}  // namespace kelvaris
