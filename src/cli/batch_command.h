// The batch forms of kelvaris-cli:
//   kelvaris-cli --method M.kvx RUN... --results FILE.csv|.tsv|.jsonl [--intervals]
//   kelvaris-cli --merge-results OUT IN...
//   kelvaris-cli --list-runs FILE...
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kelvaris {

// Whether the arguments ask for a batch (--method, --merge-results or
// --list-runs).
bool IsBatchCommand(const std::vector<std::string>& args);

// Exit codes: 0 every run fitted (or every table joined), 1 some run failed
// or some table could not be read, 2 an unusable argument.
int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvaris
