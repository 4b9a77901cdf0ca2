// Writes a synthetic binding run in one of the formats Kelvaris reads; run
// with --help for the options.
#include <iostream>

#include "synthetic_generate_run.h"

int main(int argc, char** argv) {
  return kelvaris::synth::GenerateRunMain(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
