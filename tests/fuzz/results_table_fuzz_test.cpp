#include <gtest/gtest.h>

#include <random>

#include "cli/results_table.h"
#include "fuzz_support.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Rows as a batch writes them: numbers, empty cells, and texts that need
// quoting (separators, quotes, a line break).
std::vector<ResultRow> SomeRows() {
  std::vector<ResultRow> rows(3);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < kResultColumns.size(); ++c) rows[r][c] = std::to_string(r * 100 + c) + ".5";
  rows[0][rcRunFile] = "runs/a,b \"x\".txt";
  rows[0][rcFlowCell] = "2";
  rows[1][rcAnalyte] = "line\nbreak\tand tab";
  rows[1][rcKa] = "";
  rows[2][rcStatus] = "not fitted";
  rows[2][rcSamples] = "";
  return rows;
}

// Truncated and mutated result tables in each format: a refused one leaves
// the rows read before as they were; an accepted one appends whole rows
// after them, and (delimited formats) writes out and reads back unchanged.
TEST(FuzzReaders, ResultsTable) {
  test::TempDir dir;
  const ResultRow earlier = SomeRows()[2];
  for (const char* name : {"t.csv", "t.tsv", "t.jsonl"}) {
    const TableFormat format = TableFormatOf(name);
    const std::string table = FormatResultsTable(SomeRows(), format);
    std::mt19937 rng(11);
    for (int k = 0; k < 700; ++k) {
      const std::string copy = k < 100 ? table.substr(0, table.size() * k / 100) : test::Mutate(table, rng);
      const std::string path = dir.Write(name, copy);
      std::vector<ResultRow> rows{earlier};
      std::string error;
      const bool read = ReadResultsTable(path, rows, error);
      ASSERT_FALSE(rows.empty()) << name << " copy " << k;
      ASSERT_EQ(rows.front(), earlier) << name << " copy " << k;
      if (!read) {
        EXPECT_EQ(rows.size(), 1u) << name << " copy " << k;
        EXPECT_EQ(error.rfind(path, 0), 0u) << name << " copy " << k << ": " << error;
        continue;
      }
      if (format == TableFormat::Jsonl) continue;
      rows.erase(rows.begin());
      const std::string once = FormatResultsTable(rows, format);
      std::vector<ResultRow> again;
      ASSERT_TRUE(ReadResultsTable(dir.Write(name, once), again, error)) << name << " copy " << k << ": " << error;
      EXPECT_EQ(FormatResultsTable(again, format), once) << name << " copy " << k;
    }
  }
}

}  // namespace
}  // namespace kelvaris
