// The result table of a batch: one row per run, flow cell and analyte, written
// as CSV, TSV or JSON lines (chosen by the file's extension) and read back to
// join the tables of several processes.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kelvaris {

// The columns, in their order; a JSON line uses them as its keys. New
// columns go at the end: a table written before them still reads, its rows
// with those cells empty. The concentration unit ("M", or "g/L" for a mass
// per volume without an MW) is that of both KDs; ka and km are per that
// unit and second.
inline constexpr std::array<const char*, 23> kResultColumns = {
    "run_file", "flow_cell", "ligand", "analyte",
    "affinity_KD", "affinity_KD_error", "affinity_Rmax", "affinity_Rmax_error",
    "ka", "ka_error", "kd", "kd_error", "km", "km_error",
    "kinetic_KD", "kinetic_KD_error", "kinetic_Rmax", "kinetic_Rmax_error",
    "res_sd", "status", "warnings", "samples", "concentration_unit"};

// The columns every result table has had.
inline constexpr std::size_t kFirstResultColumns = 21;

enum ResultColumn {
  rcRunFile, rcFlowCell, rcLigand, rcAnalyte,
  rcAffinityKD, rcAffinityKDError, rcAffinityRmax, rcAffinityRmaxError,
  rcKa, rcKaError, rcKd, rcKdError, rcKm, rcKmError,
  rcKineticKD, rcKineticKDError, rcKineticRmax, rcKineticRmaxError,
  rcResSd, rcStatus, rcWarnings,
  rcSamples,  // "run": the run file named its samples; "method": the method's sample table
  rcConcentrationUnit  // "M", or "g/L" where the analyte's concentrations are a mass per volume
};

// The columns of a table written with intervals: each follows the standard
// error of its value (affinity_KD, affinity_KD_error, affinity_KD_lower,
// affinity_KD_upper, ...), bounds of the 95 % interval. An open side, where
// the data do not bound the value, is an empty cell as a missing value is;
// the warnings then name the open interval.
inline constexpr std::array<const char*, 14> kIntervalColumns = {
    "affinity_KD_lower", "affinity_KD_upper", "affinity_Rmax_lower", "affinity_Rmax_upper",
    "ka_lower", "ka_upper", "kd_lower", "kd_upper", "km_lower", "km_upper",
    "kinetic_KD_lower", "kinetic_KD_upper", "kinetic_Rmax_lower", "kinetic_Rmax_upper"};

// A row's cells of the interval columns follow those of kResultColumns.
enum IntervalColumn : std::size_t {
  rcAffinityKDLower = kResultColumns.size(), rcAffinityKDUpper, rcAffinityRmaxLower, rcAffinityRmaxUpper,
  rcKaLower, rcKaUpper, rcKdLower, rcKdUpper, rcKmLower, rcKmUpper,
  rcKineticKDLower, rcKineticKDUpper, rcKineticRmaxLower, rcKineticRmaxUpper
};

// Every cell as text; an empty cell has no value (a JSON null).
using ResultRow = std::array<std::string, kResultColumns.size() + kIntervalColumns.size()>;

// The name of a row's cell: a column of kResultColumns or of kIntervalColumns.
const char* ResultColumnName(std::size_t cell);

// The shortest text that reads back as exactly this number.
std::string ResultNumber(double value);

enum class TableFormat { Csv, Tsv, Jsonl, Unknown };
// By the extension, in any case: .csv, .tsv, .jsonl.
TableFormat TableFormatOf(const std::string& path);

// The whole table as the format writes it, with the interval columns when
// `withIntervals`. Texts that are not UTF-8 (Latin-1 names from instrument
// files) are written as their Latin-1 characters.
std::string FormatResultsTable(const std::vector<ResultRow>& rows, TableFormat format, bool withIntervals = false);

// Writes the table; false with the reason when the file cannot be written.
bool WriteResultsTable(const std::string& path, const std::vector<ResultRow>& rows, std::string& error,
                       bool withIntervals = false);

// Reads a table written by WriteResultsTable (its format by its extension),
// also one written with only the first columns, and appends its rows; false with the reason (file, line) when the file
// cannot be read or is not such a table. Nothing is appended then.
// `withIntervals`, when given, is set when the table has interval columns.
bool ReadResultsTable(const std::string& path, std::vector<ResultRow>& rows, std::string& error,
                      bool* withIntervals = nullptr);

}  // namespace kelvaris
