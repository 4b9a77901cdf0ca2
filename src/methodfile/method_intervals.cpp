/*
 * Writes a fit's confidence-interval block and parses its lines back. The writer emits a
 * TAB-separated head line, one seven-field line per parameter and a blank line. The two readers
 * mirror those field orders. Numbers go out through std::to_chars and come back through
 * std::from_chars, and a field is accepted only when it is consumed whole. Each reader fills a
 * local copy and assigns it to the caller's struct only on success, so a refused line leaves that
 * struct unchanged.
 */
#include "methodfile/method_intervals.h"

#include <charconv>
#include <cmath>

namespace kelvaris {

namespace {

// Indexed by the bool `kind == Kinetics`, so index 0 must stay Affinity and index 1 Kinetics.
constexpr std::string_view kKindNames[] = {"Affinity", "Kinetics"};

// Every digit the value needs; an infinite level (no points beyond the
// free parameters) is written "inf" and read back as such.
std::string Number(double value) {
  // ReadNumber refuses NaN, so a NaN is written as "0" to keep the line readable.
  if (std::isnan(value)) return "0";
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// The TAB-separated fields of a line, at most `most`: a line with more is
// not one of these.
std::vector<std::string_view> Fields(std::string_view line, std::size_t most) {
  std::vector<std::string_view> fields;
  // Collects up to most + 1 fields, so a longer line still fails the caller's size check. For
  // example, with most 8, a line of ten fields stops at nine.
  while (fields.size() <= most) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return fields;
}

bool ReadNumber(std::string_view field, double& value) {
  double read = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), read);
  // A partial parse such as "1.5x" leaves ptr short of the end and is refused; an empty field
  // fails with an error code.
  if (result.ec != std::errc{} || result.ptr != field.data() + field.size() || std::isnan(read)) return false;
  value = read;
  return true;
}

bool ReadInt(std::string_view field, int& value) {
  int read = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), read);
  if (result.ec != std::errc{} || result.ptr != field.data() + field.size()) return false;
  value = read;
  return true;
}

bool ReadFlag(std::string_view field, bool& flag) {
  if (field != "0" && field != "1") return false;
  flag = field == "1";
  return true;
}

}  // namespace

void WriteMethodIntervals(MethodTextWriter& w, const MethodFitIntervals& iv) {
  // Field order here must match f[0]..f[7] in ReadMethodIntervalsHead; the third field is the
  // parameter count.
  w.Line("Intervals: " + std::string(kKindNames[iv.kind == MethodFitKind::Kinetics]) + "\t" +
         std::to_string(iv.flowCell) + "\t" + std::to_string(iv.parameters.size()) + "\t" + (iv.complete ? "1" : "0") +
         "\t" + std::to_string(iv.points) + "\t" + std::to_string(iv.free) + "\t" + Number(iv.ssrMin) + "\t" +
         Number(iv.level) + "\n");
  for (const MethodParameterInterval& p : iv.parameters)
    w.Line(w.Text(p.name) + "\t" + std::to_string(p.owner) + "\t" + Number(p.value) + "\t" + Number(p.lower.value) +
           "\t" + Number(p.upper.value) + "\t" + (p.lower.open ? "1" : "0") + "\t" + (p.upper.open ? "1" : "0") + "\n");
  w.Line("\n");
}

bool ReadMethodIntervalsHead(std::string_view value, int maxFlowCell, MethodFitIntervals& iv, int& count) {
  const std::vector<std::string_view> f = Fields(value, 8);
  if (f.size() != 8) return false;
  MethodFitIntervals read;
  if (f[0] == kKindNames[0]) read.kind = MethodFitKind::Affinity;
  else if (f[0] == kKindNames[1]) read.kind = MethodFitKind::Kinetics;
  else return false;
  // The flow cell must lie in 0..maxFlowCell.
  if (!ReadInt(f[1], read.flowCell) || read.flowCell < 0 || read.flowCell > maxFlowCell) return false;
  if (!ReadInt(f[2], count) || count < 0 || !ReadFlag(f[3], read.complete)) return false;
  if (!ReadInt(f[4], read.points) || !ReadInt(f[5], read.free) || read.points < 0 || read.free < 0) return false;
  if (!ReadNumber(f[6], read.ssrMin) || !ReadNumber(f[7], read.level)) return false;
  iv = std::move(read);
  return true;
}

bool ReadMethodIntervalLine(std::string_view line, bool escaped, MethodParameterInterval& p) {
  const std::vector<std::string_view> f = Fields(line, 7);
  if (f.size() != 7 || f[0].empty()) return false;
  MethodParameterInterval read;
  read.name = escaped ? UnescapeLineText(f[0]) : std::string(f[0]);
  if (!ReadInt(f[1], read.owner) || read.owner < 0) return false;
  if (!ReadNumber(f[2], read.value) || !ReadNumber(f[3], read.lower.value) || !ReadNumber(f[4], read.upper.value))
    return false;
  // The head's level may be infinite, but a parameter's value and bounds must be finite.
  if (!std::isfinite(read.value) || !std::isfinite(read.lower.value) || !std::isfinite(read.upper.value)) return false;
  if (!ReadFlag(f[5], read.lower.open) || !ReadFlag(f[6], read.upper.open)) return false;
  p = std::move(read);
  return true;
}

}  // namespace kelvaris
