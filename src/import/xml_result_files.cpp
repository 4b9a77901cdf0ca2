#include "import/xml_result_files.h"

#include <tinyxml2.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "import/file_bytes.h"
#include "import/scan_number.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

using tinyxml2::XMLElement;

bool BeginsWith(const char* text, std::string_view prefix) {
  return text && std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

// The value of the element's first child when that is a text node.
const char* FirstText(const XMLElement* e) { return e->GetText(); }

// The unit letter a MolarConcUnits text gives the concentration; the micro
// sign counts in UTF-8 and in Latin-1.
const char* UnitLetter(std::string_view unit) {
  if (unit == "nM") return "n";
  if (unit == "M") return "M";
  if (unit == "mM") return "m";
  if (unit == "pM") return "p";
  if (unit == "\xC2\xB5M" || unit == "\xB5M") return "u";
  return "";
}

int DeclaredPoints(const XMLElement* e, std::size_t decoded) {
  int declared = 0;
  if (e->QueryIntAttribute("Points", &declared) == tinyxml2::XML_SUCCESS && declared >= 0)
    decoded = std::min(decoded, static_cast<std::size_t>(declared));
  return static_cast<int>(std::min<std::size_t>(decoded, 1u << 30));
}

// Where the walk puts the points: nowhere while counting.
struct PointSink {
  double* time = nullptr;
  double* response = nullptr;
  int capacity = 0;
  int index = 0;  // points seen, also beyond the capacity

  double* TimeSlot() { return time && index < capacity ? time + index : nullptr; }
  double* ResponseSlot() { return response && index < capacity ? response + index : nullptr; }
  std::size_t Room() const { return time && index < capacity ? static_cast<std::size_t>(capacity - index) : 0; }
};

void ReadDataPoint(const XMLElement* point, PointSink& sink) {
  for (const XMLElement* v = point->FirstChildElement(); v; v = v->NextSiblingElement()) {
    const char* text = FirstText(v);
    if (!text) continue;
    double value = 0;
    if (BeginsWith(v->Name(), "SensorTime")) {
      if (double* slot = sink.TimeSlot(); slot && ScanDouble(text, value)) *slot = value;
    } else if (BeginsWith(v->Name(), "nshift")) {
      if (double* slot = sink.ResponseSlot(); slot && ScanDouble(text, value)) *slot = value;
    }
  }
  ++sink.index;
}

// A step's arrays: as many points as both hold (and both declare).
void ReadArrays(const XMLElement* xs, const XMLElement* ys, PointSink& sink) {
  const char* xText = xs->GetText();
  const char* yText = ys->GetText();
  if (!xText || !yText) return;
  const std::size_t room = sink.Room();
  const int nx = DeclaredPoints(xs, DecodeFloat32Base64(xText, sink.TimeSlot(), room));
  const int ny = DeclaredPoints(ys, DecodeFloat32Base64(yText, sink.ResponseSlot(), room));
  sink.index += std::min(nx, ny);
}

// What a step's CommonData says of its sample.
struct StepSample {
  std::string name = "Analyte1";
  // The texts as older documents give them: a concentration, then the
  // unit letter of MolarConcUnits.
  std::string legacy = "0.0";
  std::string amount;            // "Concentration", unless -1
  std::string amountUnit;        // "ConcentrationUnits"
  std::string molecularWeight;   // "MolecularWeight" above 0, in kDa
  bool unitsGiven = false;
};

// The document's molecular weight in kDa (the instrument's plate
// definition takes it so) as the analyte table's g/mol.
std::string GramsPerMole(std::string_view kiloDalton) {
  double value = 0;
  if (!ScanDouble(kiloDalton, value) || !(value > 0) || !std::isfinite(value)) return "0";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value * 1000).ptr;
  return std::string(buffer, end);
}

void ReadCommonData(const XMLElement* e, StepSample& s) {
  for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    const char* text = FirstText(c);
    if (!text) continue;
    if (BeginsWith(c->Name(), "SampleID")) {
      s.name = text;
    } else if (std::strcmp(c->Name(), "Concentration") == 0 || BeginsWith(c->Name(), "MolarConcentration")) {
      if (BeginsWith(text, "-1")) continue;
      s.legacy = text;
      if (std::strcmp(c->Name(), "Concentration") == 0) s.amount = text;
    } else if (BeginsWith(c->Name(), "MolarConcUnits")) {
      s.legacy += UnitLetter(text);
    } else if (std::strcmp(c->Name(), "ConcentrationUnits") == 0) {
      s.amountUnit = text;
      s.unitsGiven = true;
    } else if (std::strcmp(c->Name(), "MolecularWeight") == 0) {
      if (!BeginsWith(text, "-")) s.molecularWeight = text;
    }
  }
}

// The sample as the sample table takes it. A "Concentration" in a mass unit
// (today's documents give µg/ml, with "MolarConcentration" -1) keeps that
// unit, and the document's MW, when it gives one, makes it molar; one in a
// molar unit takes its letter. Documents without "ConcentrationUnits" are
// read as before.
EnteredSample SampleOf(const StepSample& s, int n) {
  if (s.unitsGiven && !s.amount.empty()) {
    const std::string mass = MassUnitText(s.amountUnit);
    if (!mass.empty()) return {n, s.name, GramsPerMole(s.molecularWeight), s.amount + mass};
    if (const char* letter = UnitLetter(s.amountUnit); *letter) return {n, s.name, "0", s.amount + letter};
  }
  return {n, s.name, "0", s.legacy};
}

void ReadStep(const XMLElement* step, int n, PointSink& sink, std::vector<EnteredSample>* samples) {
  bool association = false;
  StepSample sample;
  const XMLElement* xs = nullptr;
  const XMLElement* ys = nullptr;
  for (const XMLElement* e = step->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (BeginsWith(tag, "StepType")) {
      association = BeginsWith(FirstText(e), "ASSOC");
    } else if (BeginsWith(tag, "CommonData")) {
      ReadCommonData(e, sample);
    } else if (BeginsWith(tag, "DataPoint")) {
      ReadDataPoint(e, sink);
    } else if (BeginsWith(tag, "AssayXData")) {
      if (!xs) xs = e;
    } else if (BeginsWith(tag, "AssayYData")) {
      if (!ys) ys = e;
    }
  }
  if (xs && ys) ReadArrays(xs, ys, sink);
  if (association && samples) samples->push_back(SampleOf(sample, n));
}

// Walks the document's steps; returns the number of points it holds.
int WalkDocument(std::string_view bytes, int n, PointSink& sink, std::vector<EnteredSample>* samples) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) return 0;
  const XMLElement* results = doc.FirstChildElement("ExperimentResults");
  if (!results) return 0;
  for (const XMLElement* k = results->FirstChildElement(); k; k = k->NextSiblingElement()) {
    if (!BeginsWith(k->Name(), "KineticsData")) continue;
    for (const XMLElement* s = k->FirstChildElement(); s; s = s->NextSiblingElement())
      if (BeginsWith(s->Name(), "Step")) ReadStep(s, n, sink, samples);
  }
  return sink.index;
}

int Base64Digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string NumberedFileName(const std::string& path, int n) {
  // Only the file name is numbered, never a folder.
  const std::size_t nameStart = FolderOf(path).size();
  const std::size_t dot = path.rfind('.');
  const std::size_t underscore = path.rfind('_');
  if (dot == std::string::npos || underscore == std::string::npos || underscore < nameStart ||
      dot < underscore + 2)
    return path;
  const int width = static_cast<int>(dot - underscore - 1);
  const std::string digits = [&] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", std::min(width, 20), n);
    std::string s = buffer;
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s.substr(0, static_cast<std::size_t>(width));
  }();
  return path.substr(0, underscore + 1) + digits + path.substr(dot);
}

std::size_t DecodeFloat32Base64(std::string_view text, double* out, std::size_t room) {
  std::uint32_t bits = 0;   // pending bits, most significant first
  int pending = 0;          // how many
  std::uint32_t word = 0;   // little-endian bytes of the value being built
  int bytes = 0;
  std::size_t values = 0;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    const int d = Base64Digit(c);
    if (d < 0) break;
    bits = (bits << 6) | static_cast<std::uint32_t>(d);
    pending += 6;
    if (pending < 8) continue;
    pending -= 8;
    word |= ((bits >> pending) & 0xFFu) << (8 * bytes);
    if (++bytes < 4) continue;
    if (out && values < room) out[values] = static_cast<double>(std::bit_cast<float>(word));
    ++values;
    word = 0;
    bytes = 0;
  }
  return values;
}

int CountXmlDataPoints(std::string_view document) {
  PointSink sink;
  return WalkDocument(document, 0, sink, nullptr);
}

int ReadXmlResultFile(std::string_view document, int n, double* response, double* time, int capacity,
                      std::vector<EnteredSample>& samples) {
  PointSink sink{time, response, std::max(capacity, 0), 0};
  return std::min(WalkDocument(document, n, sink, &samples), sink.capacity);
}

namespace {

// The number the selected file's name carries where NumberedFileName writes
// it; 1 for a name without one, so that the run is looked for from its start.
long long SelectedNumber(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t underscore = path.rfind('_');
  if (dot == std::string::npos || underscore == std::string::npos || underscore < FolderOf(path).size() ||
      dot < underscore + 2)
    return 1;
  long long n = 0;
  const char* first = path.data() + underscore + 1;
  const char* last = path.data() + dot;
  const auto [end, error] = std::from_chars(first, last, n);
  return error == std::errc() && end == last && n >= 1 ? n : 1;
}

// Documents before the selected one are looked for this far back: a name
// with a large number must not make the reader ask for millions of files.
constexpr long long kLookBack = 999;

struct RunDocuments {
  std::vector<std::string> names;    // the documents found, in number order
  std::vector<std::string> missing;  // numbers before the selected one without a document
  int most = 0;
  long long held = 0;
};

// The counting pass. Documents are looked for from the first number up to
// the selected one, whatever is missing there, and after it until one is
// missing. A name without a number, or numbers past what its width can
// hold, come back to a name already seen: the run ends there.
RunDocuments FindRunDocuments(const std::string& path, const FileSource& files, const ReadProgress& progress) {
  RunDocuments run;
  const long long selected = SelectedNumber(path);
  std::set<std::string> seen;
  const long long first = std::max(1LL, selected - kLookBack);
  for (long long n = first; n <= INT_MAX; ++n) {
    const std::string name = NumberedFileName(path, static_cast<int>(n));
    if (!seen.insert(name).second) break;
    const SourcedFile file = files(name);
    if (!file.exists) {
      if (n >= selected) break;
      run.missing.push_back(name);
      continue;
    }
    run.names.push_back(name);
    const int points = CountXmlDataPoints(file.bytes);
    run.most = std::max(run.most, points);
    run.held += points;
    if (n - first == 19 && progress) progress(2);
  }
  return run;
}

// "Run_01.xml, Run_02.xml and 3 more": the file names, without their folder.
std::string MissingNames(const std::vector<std::string>& missing) {
  constexpr std::size_t kNamed = 10;
  std::string text;
  for (std::size_t k = 0; k < missing.size() && k < kNamed; ++k) {
    if (k > 0) text += ", ";
    text += missing[k].substr(FolderOf(missing[k]).size());
  }
  if (missing.size() > kNamed) text += " and " + std::to_string(missing.size() - kNamed) + " more";
  return text;
}

}  // namespace

bool ReadXmlResultFiles(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                        const ReadProgress& progress) {
  if (progress) progress(1);
  const RunDocuments found = FindRunDocuments(path, files, progress);
  const std::vector<std::string>& names = found.names;
  const int documents = static_cast<int>(names.size());
  const int most = found.most;
  const long long held = found.held;
  if (documents == 0 || most < 2) {
    message = {"Could not find data", "File Read Error", MessageKind::Plain};
    return false;
  }
  if (!found.missing.empty())
    run.notices.push_back({"Documents of this run are missing: " + MissingNames(found.missing) +
                               ".\nThe documents present were loaded.",
                           "File Read Warning", MessageKind::Warning});
  if (!AllocateRawRun(run, documents, most, held, message)) return false;

  int shown = -1;
  for (int n = 1; n <= documents; ++n) {
    const int c = n - 1;
    const SourcedFile file = files(names[c]);
    const int count =
        ReadXmlResultFile(file.bytes, n, run.curves.ResponseOf(c), run.curves.TimeOf(c), run.curves.Capacity,
                          run.sampleEntries);
    run.curves.PointCount[c] = count;
    TCurveInfo& info = run.info[c];
    info.Injection = n;
    info.FlowCell = 1;
    info.Analyte = 1;
    info.SampleInterval = count >= 2 ? run.curves.TimeOf(c)[1] - run.curves.TimeOf(c)[0] : 0;
    const int value = n * 8 / documents + 2;
    if (value != shown && progress) progress(value);
    shown = value;
  }
  run.layoutRows = 6;
  run.highestFlowCell = 1;
  run.naming = FlowCellNaming::Default;
  return true;
}

}  // namespace kelvaris
