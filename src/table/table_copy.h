// The copy menu of the plain tables (analytes, ligands, affinity results):
// the whole table as text with its headers, and pasting such text back.
#pragma once

#include <string>
#include <string_view>

namespace kelvaris {

class TKelvarisGrid;

// Every row, headers included, cells separated by TAB and rows ended by LF;
// each cell loses its first "^", "#" and "@" (display markup). Without
// uncertainties a value cell drops its "(sd)" part unless a letter stands
// before the ")" outside the "(": 1.23(5)e-3 gives 1.23e-3, 460(30)nM
// 460nM, and "Analyte (1)" stays whole.
std::string PlainTableText(const TKelvarisGrid& grid, bool withoutUncertainties);
std::string WithoutUncertainty(std::string_view cell);

// Lines at LF, fields at TAB, characters that are not printable dropped;
// field c of line r goes to cell (c, r) outside the fixed rows and columns
// and never into the last column (the colour column of the analyte and
// ligand tables).
void PastePlainTable(TKelvarisGrid& grid, std::string_view text);

}  // namespace kelvaris
