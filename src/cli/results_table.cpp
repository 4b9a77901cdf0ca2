#include "cli/results_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "import/file_bytes.h"
#include "model/text_encoding.h"

namespace kelvaris {

namespace {

constexpr std::size_t kColumns = kResultColumns.size();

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

// A field quoted when it holds the separator, a quote or a line break.
void AppendField(std::string& out, const std::string& field, char separator) {
  const std::string text = TextToUtf8(field);
  if (text.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
}

void AppendDelimitedLine(std::string& out, const std::vector<std::string>& fields, char separator) {
  for (std::size_t c = 0; c < fields.size(); ++c) {
    if (c) out += separator;
    AppendField(out, fields[c], separator);
  }
  out += '\n';
}

std::vector<std::string> Header() { return std::vector<std::string>(kResultColumns.begin(), kResultColumns.end()); }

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
                   std::string& error) {
  std::vector<std::vector<std::string>> records;
  std::vector<int> lines;
  if (!SplitDelimited(text, separator, records, lines)) {
    error = path + ": a quoted field is not closed";
    return false;
  }
  // The header of this version or of an earlier one, with fewer columns.
  const std::vector<std::string> header = Header();
  const std::size_t columns = records.empty() ? 0 : records[0].size();
  if (columns < kFirstResultColumns || columns > kColumns ||
      !std::equal(records[0].begin(), records[0].end(), header.begin())) {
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
    std::move(records[r].begin(), records[r].end(), row.begin());
    rows.push_back(std::move(row));
  }
  return true;
}

bool ReadJsonLines(const std::string& path, const std::string& text, std::vector<ResultRow>& rows,
                   std::string& error) {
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
    const nlohmann::json j = nlohmann::json::parse(view, nullptr, false);
    if (!j.is_object()) {
      error = path + ": line " + std::to_string(line) + " is not a JSON object";
      return false;
    }
    ResultRow row;
    for (std::size_t c = 0; c < kColumns; ++c) {
      const auto it = j.find(kResultColumns[c]);
      if (it == j.end() && c >= kFirstResultColumns) continue;  // written before the column was
      if (it == j.end()) {
        error = path + ": line " + std::to_string(line) + " has no \"" + kResultColumns[c] + "\"";
        return false;
      }
      if (it->is_string()) row[c] = it->get<std::string>();
      else if (it->is_number_float()) row[c] = ResultNumber(it->get<double>());
      else if (it->is_number()) row[c] = it->dump();
      else if (!it->is_null()) row[c] = it->dump();
    }
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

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

std::string FormatResultsTable(const std::vector<ResultRow>& rows, TableFormat format) {
  std::string out;
  if (format == TableFormat::Jsonl) {
    for (const ResultRow& row : rows) {
      nlohmann::ordered_json j = nlohmann::ordered_json::object();
      for (std::size_t c = 0; c < kColumns; ++c) {
        const std::string text = TextToUtf8(row[c]);
        double number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (text.empty()) j[kResultColumns[c]] = nullptr;
        else if (NumericColumn(c) && ec == std::errc() && end == text.data() + text.size() && std::isfinite(number))
          j[kResultColumns[c]] = text.find_first_of(".eE") == std::string::npos && c == rcFlowCell
                                     ? nlohmann::ordered_json(std::stoll(text))
                                     : nlohmann::ordered_json(number);
        else j[kResultColumns[c]] = text;
      }
      out += j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      out += '\n';
    }
    return out;
  }
  const char separator = format == TableFormat::Tsv ? '\t' : ',';
  AppendDelimitedLine(out, Header(), separator);
  for (const ResultRow& row : rows) AppendDelimitedLine(out, std::vector<std::string>(row.begin(), row.end()), separator);
  return out;
}

bool WriteResultsTable(const std::string& path, const std::vector<ResultRow>& rows, std::string& error) {
  const TableFormat format = TableFormatOf(path);
  if (format == TableFormat::Unknown) {
    error = path + ": the result table ends in .csv, .tsv or .jsonl";
    return false;
  }
  const std::string text = FormatResultsTable(rows, format);
  std::ofstream f(path, std::ios::binary);
  f << text;
  f.close();
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool ReadResultsTable(const std::string& path, std::vector<ResultRow>& rows, std::string& error) {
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
  std::vector<ResultRow> read;
  const bool ok = format == TableFormat::Jsonl ? ReadJsonLines(path, file.bytes, read, error)
                                               : ReadDelimited(path, file.bytes, format == TableFormat::Tsv ? '\t' : ',',
                                                               read, error);
  if (!ok) return false;
  rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  return true;
}

}  // namespace kelvaris
