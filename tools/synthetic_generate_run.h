// The generate_run tool's command line: writes a synthetic binding run in
// one of the formats Kelvaris reads.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kelvaris::synth {

// Runs the tool on its arguments (without the program name); usage and
// errors go to `out` and `err`. Returns the exit status.
int GenerateRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvaris::synth
