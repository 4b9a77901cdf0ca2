// What a load sets aside while files join a loaded run: the cells of the
// layout grids and each file's curves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/curve_info.h"
#include "model/curve_set.h"

namespace kelvaris {

// One unblocked cell of the layout grids: the loaded data set aside before
// it joins a new file's curves.
struct LayoutCell {
  int injection = 0;
  std::string sample;  // the SampleGrid cell
  std::uint32_t sampleFlags = 0;
  std::string analyte;  // the InjAnalyteGrid cell
  std::uint32_t analyteFlags = 0;
};

// Files joined to a loaded run (the Merge option, or several files loaded
// at once). Each file's curves, cells and analytes are gathered as it is
// read, and the grids and the raw stage are built once at the end, so the
// work grows with what the files hold and not with their number squared.
struct FileJoin {
  struct Piece {
    TCurveSet raw;
    std::vector<TCurveInfo> info;  // injections already shifted
  };
  bool started = false;
  std::vector<Piece> pieces;  // the run loaded before, then each joined file
  std::vector<LayoutCell> cells;
  std::vector<std::string> compounds;  // name and molecular weight of each
  int maxInjection = 0;
  // How many cells and compound entries the run loaded before brought.
  std::size_t loadedCells = 0;
  std::size_t loadedCompounds = 0;
  // The latest file's cells: all of them stay when it is the last, only
  // those of its own injections when another file follows.
  std::size_t latestCellsBegin = 0;
  std::vector<bool> latestInjections;  // indexed by shifted injection
};

}  // namespace kelvaris
