// One channel's recording of a bio-layer interferometry assay, as the
// instrument writes it (Assay_N_ChannelK.csv): a column line of thirteen
// names, "FinalValue,Time,SMax,TMax,TMin,TMaxX,TMinX,DarkValue,CCValue,
// CCValueAverage,BigTMax,BigTMaxX,Temperature", then one row per reading
// (10 Hz) of comma-separated values; the rows hold three values more than
// the names (sixteen today). FinalValue is the response in nm, Time the
// seconds since the assay began. The other columns are the spectrometer's
// raw readings, which the analysis does not use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvaris {

// The column line the instrument writes, without its line end.
extern const std::string_view kGatorChannelColumns;

struct GatorChannelData {
  std::vector<double> time;      // s
  std::vector<double> response;  // nm
};

// Reads the CSV's time and response columns. The column line must be the
// instrument's, and every row a whole one: at least as many values as the
// column line names, as many as the first row, time and response numbers,
// and times that never fall.
// On failure `error` says why (without the file's name) and `data` is
// empty. Work and memory follow the bytes.
bool ReadGatorChannelCsv(std::string_view bytes, GatorChannelData& data, std::string& error);

}  // namespace kelvaris
