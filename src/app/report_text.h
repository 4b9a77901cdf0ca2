// The texts of the printed report that need no surface: its title, the
// experiment notes, the processing settings lines and the warnings of the
// fits' checks.
#pragma once

#include <string>
#include <vector>

namespace kelvaris {

class TMainForm;

// The data file's name without folder and extension, its first character
// upper-cased ("" stays "").
std::string ReportTitle(const std::string& dataFilePath);

// The notes as the dialog shows them: a line holding "Temp:" becomes
// "Temp: " and the temperature, then a line holding "Flow rate:" becomes
// "Flow rate: " and the flow rate.
std::string NotesWithValues(const std::string& notes, double temperature, double flowRate);
// The temperature and flow rate read back from confirmed notes: the number
// after the first colon of a line holding "Temp:" (20 when unreadable) or
// "Flow rate:" (0 when unreadable).
void ReadNotesValues(const std::string& notes, double& temperature, double& flowRate);
// The notes lines the report prints: a line with a colon only when at
// least two characters follow it, any other line when it is not empty.
std::vector<std::string> PrintedNoteLines(const std::string& notes);

// The processing settings, one line each, in the report's order.
std::vector<std::string> ReportSettingsLines(const TMainForm& form);

// The checks that trip for a flow cell's fits, one warning line each naming
// what it concerns, with the intervals held for the flow cell joining the
// first rule: "Warning (Analyte 1, curves 3, 4): ka is not determined...".
// The kinetic lines go through the curves of a flow cell whose fit ran, in
// stage order, a text met again for the same analyte joining its first
// line; the affinity lines go through the fitted analytes.
std::vector<std::string> KineticCheckLines(const TMainForm& form, int flowCell);
std::vector<std::string> AffinityCheckLines(const TMainForm& form, int flowCell);

}  // namespace kelvaris
