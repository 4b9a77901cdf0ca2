/*
 * Turns a plain table grid into tab-separated text and pastes such text back into its cells.
 * PlainTableText walks every cell row by row and strips the first of each markup character. On
 * request it also drops the bracketed uncertainty through WithoutUncertainty. PastePlainTable
 * splits text at LF and TAB and writes each field through one put step.
 */
#include "table/table_copy.h"

#include <cctype>

#include "table/kelvaris_grid.h"

namespace kelvaris {

namespace {

void EraseFirst(std::string& text, char c) {
  if (const std::size_t at = text.find(c); at != std::string::npos) text.erase(at, 1);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string WithoutUncertainty(std::string_view cell) {
  const std::size_t p = cell.find('(');
  const std::size_t q = cell.find(')');
  // Without both brackets, with ')' after '(', the cell comes back unchanged.
  if (p == std::string_view::npos || q == std::string_view::npos || q < p) return std::string(cell);
  // A letter after ')' is allowed, so "460(30)nM" becomes "460nM", while the 'A' of "Analyte (1)"
  // keeps that cell whole.
  for (std::size_t i = 0; i < q; ++i)
    if (i != p && IsLetter(cell[i])) return std::string(cell);
  return std::string(cell.substr(0, p)) + std::string(cell.substr(q + 1));
}

std::string PlainTableText(const TKelvarisGrid& grid, bool withoutUncertainties) {
  std::string out;
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) {
      std::string cell = grid.Cell(col, row);
      for (char markup : {'^', '#', '@'}) EraseFirst(cell, markup);
      // Header cells (row 0 and column 0) always keep their brackets.
      if (withoutUncertainties && row > 0 && col > 0) cell = WithoutUncertainty(cell);
      if (col > 0) out += '\t';
      out += cell;
    }
    out += '\n';
  }
  return out;
}

void PastePlainTable(TKelvarisGrid& grid, std::string_view text) {
  int row = 0, col = 0;
  std::string field;
  const auto put = [&] {
    // The field is cleared even when its cell is fixed, past the grid or the last column and
    // nothing is written.
    if (row < grid.RowCount() && row >= grid.FixedRows() && col >= grid.FixedCols() && col < grid.ColCount() - 1)
      grid.SetCell(col, row, field);
    field.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      put();
      ++row;
      col = 0;
    } else if (c == '\t') {
      put();
      ++col;
    } else if (std::isprint(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) {
      field += c;
    }
  }
  // The end of the text ends the last field too.
  if (!field.empty() || (!text.empty() && text.back() == '\t')) put();
}

}  // namespace kelvaris
