#include "import/format_recognition.h"

#include <cstring>

namespace kelvaris {

namespace {

bool StartsWith(const unsigned char* b, const char* prefix, std::size_t n) {
  return std::memcmp(b, prefix, n) == 0;
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The formats told by the bytes they begin with; no row's bytes begin
// another's, so the order does not matter.
struct MagicRow {
  const char* bytes;
  std::size_t length;
  DataFormat format;
};
const MagicRow kMagicRows[] = {
    {"Kelvaris", 8, DataFormat::MethodFile},
    {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8, DataFormat::CompoundDocument},
    {"\xEF\xBB\xBF<?xml", 8, DataFormat::XmlResult},
    // Today's instruments write their XML documents without a byte-order mark.
    {"<?xml", 5, DataFormat::XmlResult},
    {"Spot number", 11, DataFormat::SpotFolder},
    {"Beta 2", 6, DataFormat::RoiBlockText},
    {"_Data", 5, DataFormat::TwoChannelText},
    {"<FILEVERSION>", 13, DataFormat::TaggedText},
    {"PK\x03\x04\x14", 5, DataFormat::ZipExport},
    // A BLI run's channel CSV, its steps and its settings (Setting.ini and
    // Assay.asy begin alike).
    {"FinalValue,Time,", 16, DataFormat::GatorRun},
    {"[Experiment]", 12, DataFormat::GatorRun},
    {"[BasicInformation]", 18, DataFormat::GatorRun},
};

// The versioned texts, told by a "V" and the version digits at fixed places;
// false for any other head.
bool RecogniseVersionText(const unsigned char* b, RecognisedFormat& r) {
  if (b[0] != 'V') return false;
  if (b[8] == '3' && b[6] != '.') {
    r.format = DataFormat::Version3Text;
  } else if (b[5] == '3' && b[7] == '2') {
    r.format = DataFormat::KeyedText;
  } else if (b[5] == '3' && (b[7] == '3' || b[7] == '4')) {
    r.format = DataFormat::KeyedText;
    // The digit after the version says which columns the file holds; at
    // least two of its three bits, or the first column alone.
    const int m = static_cast<int>(b[8]) - '0';
    const int bits = (m & 1) + ((m >> 1) & 1) + ((m >> 2) & 1);
    r.columnMask = (m >= 1 && m <= 7 && bits >= 2) ? m : 1;
  } else {
    return false;
  }
  r.carriesConcentrations = true;
  return true;
}

// The texts without a magic of their own, told by what they hold.
DataFormat RecogniseOtherText(const unsigned char* b) {
  // An evaluation program's affinity plot ("Req vs Conc_X", "Req vs Conc_Y"
  // columns, after a byte-order mark) holds no sensorgram, though its two
  // columns would read as one.
  const std::size_t bom = StartsWith(b, "\xEF\xBB\xBF", 3) ? 3 : 0;
  if (StartsWith(b + bom, "Req vs Conc", 11)) return DataFormat::AffinityPlotExport;
  // The 20 bytes as a text that ends at the first zero byte.
  const std::size_t len = strnlen(reinterpret_cast<const char*>(b), 20);
  const std::string_view text(reinterpret_cast<const char*>(b), len);
  if (text.find("Fc") != std::string_view::npos || text.find("FC") != std::string_view::npos)
    return DataFormat::FlowCellText;
  for (int i = 0; i < 20; ++i)
    if (IsAsciiLetter(b[i]) && b[i] != 'E' && b[i] != 'e') return DataFormat::HeadedPairText;
  return DataFormat::HeaderlessPairText;
}

}  // namespace

RecognisedFormat RecogniseFormat(std::string_view head) {
  unsigned char b[21] = {};
  std::memcpy(b, head.data(), head.size() < 20 ? head.size() : 20);

  RecognisedFormat r;
  if (RecogniseVersionText(b, r)) return r;
  for (const MagicRow& row : kMagicRows)
    if (StartsWith(b, row.bytes, row.length)) {
      r.format = row.format;
      return r;
    }
  r.format = RecogniseOtherText(b);
  return r;
}

const char* FormatDescription(DataFormat format) {
  switch (format) {
    case DataFormat::MethodFile: return "method";
    case DataFormat::Version3Text: return "version-3 text";
    case DataFormat::KeyedText: return "keyed text";
    case DataFormat::CompoundDocument: return "compound-document result";
    case DataFormat::XmlResult: return "XML result";
    case DataFormat::SpotFolder: return "spot folder";
    case DataFormat::RoiBlockText: return "ROI block text";
    case DataFormat::TwoChannelText: return "two-channel text";
    case DataFormat::TaggedText: return "tagged text";
    case DataFormat::ZipExport: return "zip export";
    case DataFormat::FlowCellText: return "flow-cell-labelled text";
    case DataFormat::HeadedPairText: return "headed pair-column text";
    case DataFormat::HeaderlessPairText: return "headerless pair-column text";
    case DataFormat::AffinityPlotExport: return "affinity plot export";
    case DataFormat::GatorRun: return "bio-layer interferometry run";
  }
  return "unknown";
}

}  // namespace kelvaris
