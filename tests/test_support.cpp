/*
 * Supplies fixtures for the core tests: scratch files in a folder deleted with its owner, paths
 * into the test data, a grid edit driven the way a user types, and two synthetic runs as
 * tab-separated text. Each run has a header of X/Y column names per flow cell and injection, then
 * one row per second from 0 to 40.
 */
#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "table/kelvaris_grid.h"

namespace kelvaris::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvaris-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
  // std::string and path_ is read back from it afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
  const std::string path = path_ + "/" + name;
  std::ofstream f(path, std::ios::binary);
  f << content;
  return path;
}

std::string DataFile(const std::string& name) { return std::string(KELVARIS_TEST_DATA) + "/" + name; }

bool TypeIntoCell(TKelvarisGrid& grid, int col, int row, const std::string& text) {
  // Selection and cursor are set before OpenEditor, and the selection is cleared again on success,
  // so each call starts from and leaves a clean selection.
  grid.ClearSelection();
  grid.SetSelected(col, row, true);
  grid.SetCursorCell(col, row);
  grid.SetEditingAllowed(true);
  if (!grid.OpenEditor()) return false;
  grid.EditorText(text);
  grid.CloseEditor();
  grid.ClearSelection();
  return true;
}

std::string IsothermRunText() {
  const double concentration[] = {1e-6, 1e-5, 1e-4, 0};
  std::ostringstream s;
  // Seventeen significant digits keep the doubles exact enough for tests that compare fitted
  // values closely.
  s << std::setprecision(17);
  for (int k = 1; k <= 4; ++k)
    for (int f = 1; f <= 2; ++f)
      s << (k + f > 2 ? "\t" : "") << "run Fc=" << f << " - " << k << "_X\trun Fc=" << f << " - " << k << "_Y";
  s << "\n";
  for (int i = 0; i <= 40; ++i) {
    for (int k = 1; k <= 4; ++k) {
      const double c = concentration[k - 1];
      // Flow cell 2 holds the bound response only from 10 to 30 s; for injection 2, c = 1e-5 gives
      // 100 * 1e-5 / 2e-5 = 50, and the blank gives 0.
      const double bound = i >= 10 && i <= 30 ? 100 * c / (1e-5 + c) : 0;
      s << (k > 1 ? "\t" : "") << i << "\t" << 0.0 << "\t" << i << "\t" << bound;
    }
    s << "\n";
  }
  return s.str();
}

std::string SolventRunText() {
  std::ostringstream s;
  for (int k = 1; k <= 6; ++k)
    for (int f = 1; f <= 2; ++f)
      s << (k + f > 2 ? "\t" : "") << "run Fc=" << f << " - " << k << "_X\trun Fc=" << f << " - " << k << "_Y";
  s << "\n";
  for (int i = 0; i <= 40; ++i) {
    for (int k = 1; k <= 6; ++k) {
      const bool during = i >= 10 && i <= 30;
      const double bulk = during ? k : 0;
      const double fc1 = bulk;
      // Traced for k = 4 during injection: fc1 = 4 and fc2 = 1.1 * 4 + 0.5 + 2 = 6.9; outside 10
      // to 30 s both are 0.
      const double fc2 = during ? 1.1 * bulk + 0.5 + (k >= 4 ? 2 : 0) : 0;
      s << (k > 1 ? "\t" : "") << i << "\t" << fc1 << "\t" << i << "\t" << fc2;
    }
    s << "\n";
  }
  return s.str();
}

}  // namespace kelvaris::test
