// The instrument a run comes from, as far as it changes how the run is read
// and its flow cells are named. The numbers are the ones the method files
// and the JSON summary hold.
#pragma once

namespace kelvaris {

enum class Instrument : int {
  Other = 0,      // any other, or not known
  S51 = 1,        // three spots
  T100 = 2,       // four flow cells
  Genoptics = 3,  // flow cells named "Ligand n"
  T200 = 4,       // four flow cells
};

}  // namespace kelvaris
