// What kelvaris-cli says about itself: --help and --version. The manual
// page repeats every option named here; a test keeps the two in step.
#pragma once

#include <string>

namespace kelvaris {

// The text --help prints: the three forms of the command and every option.
const char* CliUsageText();

// "kelvaris-cli 2.0": the project's version, as the build gives it.
std::string CliVersionText();

}  // namespace kelvaris
