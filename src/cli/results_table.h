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

// Every cell as text; an empty cell has no value (a JSON null).
using ResultRow = std::array<std::string, kResultColumns.size()>;

// The shortest text that reads back as exactly this number.
std::string ResultNumber(double value);

enum class TableFormat { Csv, Tsv, Jsonl, Unknown };
// By the extension, in any case: .csv, .tsv, .jsonl.
TableFormat TableFormatOf(const std::string& path);

// The whole table as the format writes it. Texts that are not UTF-8 (Latin-1
// names from instrument files) are written as their Latin-1 characters.
std::string FormatResultsTable(const std::vector<ResultRow>& rows, TableFormat format);

// Writes the table; false with the reason when the file cannot be written.
bool WriteResultsTable(const std::string& path, const std::vector<ResultRow>& rows, std::string& error);

// Reads a table written by WriteResultsTable (its format by its extension),
// also one written with only the first columns, and appends its rows; false with the reason (file, line) when the file
// cannot be read or is not such a table. Nothing is appended then.
bool ReadResultsTable(const std::string& path, std::vector<ResultRow>& rows, std::string& error);

}  // namespace kelvaris
