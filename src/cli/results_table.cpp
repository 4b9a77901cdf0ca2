#include "cli/results_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "import/file_bytes.h"
#include "model/text_encoding.h"
#include "platform/file_replace.h"

namespace kelvaris {

namespace {

constexpr std::size_t kColumns = std::tuple_size_v<ResultRow>;

// The columns that hold numbers; a JSON line writes them as JSON numbers.
bool NumericColumn(std::size_t c) {
  return c != rcRunFile && c != rcLigand && c != rcAnalyte && c != rcStatus && c != rcWarnings && c != rcSamples &&
         c != rcConcentrationUnit;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::string end(suffix);
  return s.size() >= end.size() &&
         std::equal(end.begin(), end.end(), s.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A text cell a spreadsheet would take for a formula: it begins with =, +,
// -, @, a tab or a carriage return, after any apostrophes. The writer puts
// one more apostrophe before it and the reader takes exactly that one
// away, so every text comes back as it went in.
bool LooksLikeFormula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

// A field quoted when it holds the separator, a quote or a line break, or
// when a text cell is neutralised.
void AppendField(std::string& out, const std::string& field, char separator, bool text) {
  std::string cell = TextToUtf8(field);
  const bool neutralised = text && LooksLikeFormula(cell);
  if (neutralised) cell.insert(cell.begin(), '\'');
  if (!neutralised && cell.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char ch : cell) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

// The cells a table writes, in its order: with intervals, a lower and an
// upper bound follow each standard error that has them.
std::vector<std::size_t> ColumnOrder(bool withIntervals) {
  const std::size_t withBounds[] = {rcAffinityKDError, rcAffinityRmaxError, rcKaError,          rcKdError,
                                    rcKmError,         rcKineticKDError,    rcKineticRmaxError};
  std::vector<std::size_t> order;
  std::size_t bound = kResultColumns.size();
  for (std::size_t c = 0; c < kResultColumns.size(); ++c) {
    order.push_back(c);
    if (withIntervals && std::find(std::begin(withBounds), std::end(withBounds), c) != std::end(withBounds)) {
      order.push_back(bound++);
      order.push_back(bound++);
    }
  }
  return order;
}

// A row in the table's order; the header when `row` is null.
void AppendDelimitedLine(std::string& out, const ResultRow* row, const std::vector<std::size_t>& order,
                         char separator) {
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) out += separator;
    const std::size_t c = order[i];
    if (row) AppendField(out, (*row)[c], separator, !NumericColumn(c));
    else AppendField(out, ResultColumnName(c), separator, false);
  }
  out += '\n';
}

std::vector<std::string> Header(const std::vector<std::size_t>& order) {
  std::vector<std::string> names;
  for (std::size_t c : order) names.push_back(ResultColumnName(c));
  return names;
}

std::string LineText(const std::string& path, int line) { return path + ": line " + std::to_string(line); }

// A cell read back: a text cell of CSV or TSV loses the apostrophe the
// writer put before a formula-like text; a number cell must hold a whole
// number (the flow cell) or a number, in full, or nothing.
bool TakeCell(std::size_t column, bool delimited, std::string& cell, std::string& problem) {
  if (!NumericColumn(column)) {
    if (delimited && !cell.empty() && cell[0] == '\'' && LooksLikeFormula(cell)) cell.erase(0, 1);
    return true;
  }
  if (cell.empty()) return true;
  const char* end = cell.data() + cell.size();
  if (column == rcFlowCell) {
    int cellNumber = 0;
    const auto [stop, ec] = std::from_chars(cell.data(), end, cellNumber);
    if (ec == std::errc() && stop == end && cellNumber >= 0) return true;
    problem = "flow_cell \"" + cell + "\" is not a flow cell number";
    return false;
  }
  double number = 0;
  const auto [stop, ec] = std::from_chars(cell.data(), end, number);
  // Out of range still reads: the value was written as it is.
  if ((ec == std::errc() || ec == std::errc::result_out_of_range) && stop == end) return true;
  problem = std::string(ResultColumnName(column)) + " \"" + cell + "\" is not a number";
  return false;
}

bool TakeRow(ResultRow& row, bool delimited, const std::string& path, int line, std::string& error) {
  std::string problem;
  for (std::size_t c = 0; c < kColumns; ++c)
    if (!TakeCell(c, delimited, row[c], problem)) {
      error = LineText(path, line) + ": " + problem;
      return false;
    }
  return true;
}

// How deep arrays and objects nest in a JSON text, counted before it is
// parsed: the parser recurses once per level.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') ++i;
      else if (ch == '"') inString = false;
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return deepest;
}

// Records of a delimited text: quoted fields may hold separators, quotes
// ("") and line breaks; a CR before a line feed is dropped. False when a
// quote is left open.
bool SplitDelimited(const std::string& text, char separator, std::vector<std::vector<std::string>>& records,
                    std::vector<int>& lines) {
  std::vector<std::string> record;
  std::string field;
  bool quoted = false, any = false;
  int line = 1, startLine = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        if (ch == '\n') ++line;
        field += ch;
      }
      continue;
    }
    if (ch == '"') {
      quoted = any = true;
    } else if (ch == separator) {
      record.push_back(std::move(field));
      field.clear();
      any = true;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !field.empty()) {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
        lines.push_back(startLine);
      }
      record.clear();
      field.clear();
      any = false;
      startLine = ++line;
    } else {
      field += ch;
      any = true;
    }
  }
  if (quoted) return false;
  if (any || !field.empty()) {
    record.push_back(std::move(field));
    records.push_back(std::move(record));
    lines.push_back(startLine);
  }
  return true;
}

bool ReadDelimited(const std::string& path, const std::string& text, char separator, std::vector<ResultRow>& rows,
                   bool& withIntervals, std::string& error) {
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  if (!SplitDelimited(text, separator, records, lines)) {
    error = path + ": a quoted field is not closed";
    return false;
  }
  // The header of this version, with or without intervals, or of an
  // earlier one, with fewer columns.
  const std::vector<std::size_t> full = ColumnOrder(true);
  const std::vector<std::string> plain = Header(ColumnOrder(false)), bounded = Header(full);
  const std::size_t columns = records.empty() ? 0 : records[0].size();
  withIntervals = !records.empty() && records[0] == bounded;
  if (!withIntervals && (columns < kFirstResultColumns || columns > plain.size() ||
                         !std::equal(records[0].begin(), records[0].end(), plain.begin()))) {
    error = path + ": not a Kelvaris result table (its first line is not the column header)";
    return false;
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    if (records[r].size() != columns) {
      error = path + ": line " + std::to_string(lines[r]) + " has " + std::to_string(records[r].size()) +
              " fields, not " + std::to_string(columns);
      return false;
    }
    ResultRow row;
    for (std::size_t i = 0; i < columns; ++i) row[withIntervals ? full[i] : i] = std::move(records[r][i]);
    if (!TakeRow(row, true, path, lines[r], error)) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

bool ReadJsonLines(const std::string& path, const std::string& text, std::vector<ResultRow>& rows,
                   bool& withIntervals, std::string& error) {
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view view(text.data() + start, end - start);
    start = end + 1;
    ++line;
    if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
    if (view.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (NestingDepth(view) > 1) {
      error = LineText(path, line) + " holds a list or an object as a value, not a single value";
      return false;
    }
    const nlohmann::json j = nlohmann::json::parse(view, nullptr, false);
    if (!j.is_object()) {
      error = path + ": line " + std::to_string(line) + " is not a JSON object";
      return false;
    }
    // A key that is no column is refused, as a CSV column that is none is.
    for (const auto& item : j.items())
      if (std::find_if(kResultColumns.begin(), kResultColumns.end(),
                       [&](const char* name) { return item.key() == name; }) == kResultColumns.end() &&
          std::find_if(kIntervalColumns.begin(), kIntervalColumns.end(),
                       [&](const char* name) { return item.key() == name; }) == kIntervalColumns.end()) {
        error = LineText(path, line) + " has \"" + item.key() + "\", which is not a column";
        return false;
      }
    ResultRow row;
    for (std::size_t c = 0; c < kColumns; ++c) {
      const auto it = j.find(ResultColumnName(c));
      if (it == j.end() && c >= kFirstResultColumns) continue;  // written before the column was
      if (it == j.end()) {
        error = path + ": line " + std::to_string(line) + " has no \"" + kResultColumns[c] + "\"";
        return false;
      }
      withIntervals = withIntervals || c >= kResultColumns.size();
      if (it->is_string()) row[c] = it->get<std::string>();
      else if (it->is_number_float()) row[c] = ResultNumber(it->get<double>());
      else if (!it->is_null()) row[c] = it->dump();
    }
    if (!TakeRow(row, false, path, line, error)) return false;
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

namespace {

// A whole flow cell number as a JSON integer; any other number as it reads.
nlohmann::ordered_json FlowCellJson(const std::string& text, double number) {
  long long whole = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), whole);
  if (ec == std::errc() && end == text.data() + text.size()) return whole;
  return number;
}

}  // namespace

const char* ResultColumnName(std::size_t cell) {
  return cell < kResultColumns.size() ? kResultColumns[cell] : kIntervalColumns[cell - kResultColumns.size()];
}

std::string ResultNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

TableFormat TableFormatOf(const std::string& path) {
  if (EndsWithNoCase(path, ".csv")) return TableFormat::Csv;
  if (EndsWithNoCase(path, ".tsv")) return TableFormat::Tsv;
  if (EndsWithNoCase(path, ".jsonl")) return TableFormat::Jsonl;
  return TableFormat::Unknown;
}

std::string FormatResultsTable(const std::vector<ResultRow>& rows, TableFormat format, bool withIntervals) {
  std::string out;
  const std::vector<std::size_t> order = ColumnOrder(withIntervals);
  if (format == TableFormat::Jsonl) {
    for (const ResultRow& row : rows) {
      nlohmann::ordered_json j = nlohmann::ordered_json::object();
      for (std::size_t c : order) {
        const std::string text = TextToUtf8(row[c]);
        const char* key = ResultColumnName(c);
        double number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty()) j[key] = nullptr;
        else if (NumericColumn(c) && ec == std::errc() && end == text.data() + text.size() && std::isfinite(number))
          j[key] = c == rcFlowCell ? FlowCellJson(text, number) : nlohmann::ordered_json(number);
        else j[key] = text;
      }
      out += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      out += '\n';
    }
    return out;
  }
  const char separator = format == TableFormat::Tsv ? '\t' : ',';
  AppendDelimitedLine(out, nullptr, order, separator);
  for (const ResultRow& row : rows) AppendDelimitedLine(out, &row, order, separator);
  return out;
}

bool WriteResultsTable(const std::string& path, const std::vector<ResultRow>& rows, std::string& error,
                       bool withIntervals) {
  const TableFormat format = TableFormatOf(path);
  if (format == TableFormat::Unknown) {
    error = path + ": the result table ends in .csv, .tsv or .jsonl";
    return false;
  }
  const WriteResult written = ReplaceFile(path, FormatResultsTable(rows, format, withIntervals));
  if (!written) error = written.message;
  return written.ok;
}

bool ReadResultsTable(const std::string& path, std::vector<ResultRow>& rows, std::string& error,
                      bool* withIntervals) {
  const TableFormat format = TableFormatOf(path);
  if (format == TableFormat::Unknown) {
    error = path + ": a result table ends in .csv, .tsv or .jsonl";
    return false;
  }
  const FileBytes file = ReadFileBytes(path);
  if (!file.opened || file.tooLarge) {
    error = "cannot read " + path + (file.error.empty() ? "" : ": " + file.error);
    return false;
  }
  // Spreadsheets save a byte-order mark before the text.
  const std::string_view bom = "\xEF\xBB\xBF";
  const std::string text = file.bytes.compare(0, bom.size(), bom) == 0 ? file.bytes.substr(bom.size()) : file.bytes;
  std::vector<ResultRow> read;
  bool bounded = false;
  const bool ok = format == TableFormat::Jsonl
                      ? ReadJsonLines(path, text, read, bounded, error)
                      : ReadDelimited(path, text, format == TableFormat::Tsv ? '\t' : ',', read, bounded, error);
  if (!ok) return false;
  if (withIntervals) *withIntervals = bounded;
  rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return true;
}

}  // namespace kelvaris
