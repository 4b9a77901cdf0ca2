// The result-table reader fed broken copies of a table: every copy is read
// or refused with a message naming the file, never a crash; a CSV or TSV
// copy that reads is written and read again to the same rows.
#include <gtest/gtest.h>

#include <random>

#include "cli/results_table.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Bytes the formats give meaning to, and the starts of formulas and numbers.
constexpr char kSpecial[] = ",\t\"\n\r'=+-@[]{}:.e9 ";

std::string Mutated(const std::string& good, std::mt19937& random) {
  std::string text = good;
  const std::size_t at = random() % text.size();
  switch (random() % 8) {
    case 0: text.resize(at); break;
    case 1: text.erase(at, 1 + random() % 8); break;
    case 2: text.insert(at, text.substr(at, 1 + random() % 40)); break;
    default: text[at] = kSpecial[random() % (sizeof kSpecial - 1)]; break;
  }
  return text;
}

TEST(ResultsTableFuzz, BrokenCopiesAreReadWholeOrRefused) {
  test::TempDir dir;
  ResultRow odd;
  odd[rcRunFile] = "runs/=a,\"b\".txt";
  odd[rcFlowCell] = "2";
  odd[rcLigand] = "'\tFc 2";
  odd[rcAnalyte] = "-x\ny";
  odd[rcKa] = "-1.25e-07";
  odd[rcStatus] = "ok";
  odd[rcWarnings] = "@a; b";
  ResultRow plain;
  plain[rcRunFile] = "r.txt";
  plain[rcKd] = "0.5";
  plain[rcStatus] = "failed";
  for (const auto& [name, format] : {std::pair{"t.csv", TableFormat::Csv}, std::pair{"t.tsv", TableFormat::Tsv},
                                     std::pair{"t.jsonl", TableFormat::Jsonl}}) {
    SCOPED_TRACE(name);
    const std::string good = FormatResultsTable({odd, plain, odd}, format);
    std::mt19937 random(7);
    int read = 0;
    for (int k = 0; k < 300; ++k) {
      const std::string text = Mutated(good, random);
      const std::string path = dir.Write(name, text);
      std::vector<ResultRow> rows;
      std::string error;
      if (!ReadResultsTable(path, rows, error)) {
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_TRUE(rows.empty());
        continue;
      }
      ++read;
      const std::string again = dir.Write("again" + std::string(name).substr(1), FormatResultsTable(rows, format));
      std::vector<ResultRow> back;
      ASSERT_TRUE(ReadResultsTable(again, back, error)) << error << "\n" << text;
      if (format != TableFormat::Jsonl) {
        EXPECT_EQ(back, rows) << text;
      } else {
        EXPECT_EQ(back.size(), rows.size()) << text;
      }
    }
    EXPECT_GT(read, 5) << "the copies reach past the first refusal";
  }
}

}  // namespace
}  // namespace kelvaris
