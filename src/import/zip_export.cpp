/*
 * Reads a zip export in two passes over the same bytes. TSprintZip::Read parses Sprint.XML with
 * expat through SprintHandler, filling the ROI and cycle lists. It then walks data.txt with
 * MemberTokens to count how many (time, response) pairs each curve holds. ReadZipExport allocates
 * the curves from those counts, and ReadPairs opens the archive again to append the pairs into
 * them. Both passes share WalkPairs, so pairs are visited in the same order each time, and every
 * member is checked against MemberLimit before it is read. The sample table comes last, from the
 * cycles' concentrations as FormatGeneral15 writes them.
 */
#include "import/zip_export.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "import/scan_number.h"
#include "import/zip_archive.h"
#include "model/numbers.h"
#include "model/sample_layout.h"

namespace kelvaris {

namespace {

// Both the token reader and the XML feed request this many bytes per ReadPiece call.
constexpr unsigned kPieceSize = 100000;  // bytes of a member handled at a time
// Characters past this length are dropped from the token, not carried into the next one.
constexpr std::size_t kTokenLength = 999;
constexpr const char* kReadError = "File Read Error";
constexpr const char* kMissingData = "Could not find data.txt in zip file";

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Reported both for a member larger than MemberLimit allows and for a description naming too many
// ROIs or cycles.
ReadMessage TooLarge() { return {"Bad allocation request", "New Sens", MessageKind::Warning}; }

// The expat handlers: the open elements and the text of the current one,
// stored by the element and its parent. The text is stored once before the
// next tag, however many pieces the parser hands it over in, so a long text
// costs its length, not its length times its pieces.
class SprintHandler {
 public:
  SprintHandler(TSprintZip& sprint, XML_Parser parser) : sprint_(sprint), parser_(parser) {}

  // The description names more ROIs or cycles than an instrument has.
  bool TooMany() const { return tooMany_; }

  // Expat calls these static functions with the user data that ParseSprint sets to the handler;
  // each forwards to the handler's private member of the same name.
  static void Start(void* self, const XML_Char* name, const XML_Char**) {
    static_cast<SprintHandler*>(self)->Start(std::string_view(name));
  }
  static void End(void* self, const XML_Char*) { static_cast<SprintHandler*>(self)->End(); }
  static void Text(void* self, const XML_Char* s, int length) {
    static_cast<SprintHandler*>(self)->Text(std::string_view(s, static_cast<std::size_t>(length)));
  }

 private:
  // Text gathered so far is stored before the new element is pushed, so it goes to the element it
  // was read in. ROI and AnalysisCycle start a new record at the back of their list, and the later
  // child elements fill it in.
  void Start(std::string_view name) {
    Flush();
    open_.emplace_back(name);
    if (name == "ROI") Add(sprint_.rois, kMaxZipRois);
    if (name == "AnalysisCycle") Add(sprint_.cycles, kMaxZipCycles);
  }
  void End() {
    Flush();
    if (!open_.empty()) open_.pop_back();
    text_.clear();
  }
  void Text(std::string_view piece) {
    // Text with fewer than two open elements has no parent to be stored under. A piece that is
    // exactly one line feed is dropped; other white space is removed later by trimming.
    if (piece == "\n" || open_.size() < 2) return;
    text_ += piece;
    pending_ = true;
  }

  template <class List>
  void Add(List& list, std::size_t most) {
    // Past the limit the parser is stopped once, non-resumably. XML_Parse then returns an error
    // status, and ParseSprint reports TooLarge because tooMany_ is set.
    if (list.size() < most) {
      list.emplace_back();
    } else if (!tooMany_) {
      tooMany_ = true;
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  void Flush() {
    if (!pending_) return;
    pending_ = false;
    // open_ holds at least two names here: pending_ is set only while two or more elements are
    // open, and Start and End flush before they change the stack.
    Store(open_[open_.size() - 2], open_.back());
  }

  // The text is trimmed only for an element that keeps it.
  void Store(std::string_view parent, std::string_view element) {
    TSprintZip& z = sprint_;
    // Text under any other parent is neither trimmed nor used.
    const std::string_view value = StoredText(parent, element) ? Trimmed(text_) : std::string_view();
    if (parent == "Sprint") {
      // Each flag below is true unless its text contains "false", so an empty or unreadable value
      // leaves it true.
      if (element == "Name") z.name = value;
      else if (element == "NrOfResultArr") z.pointsPerCurve = ReadWholeNumber(value);
      else if (element == "Calibrated") z.calibrated = !Contains(value, "false");
      else if (element == "RefRoiMode") z.refRoiMode = value;
      else if (element == "AnalysisPhase") z.overlay = Contains(value, "Overlay");
      else if (element == "VersionNumber") z.version = value;
    } else if (parent == "ROI" && !z.rois.empty()) {
      // Fields go to the ROI started last; before any ROI has started they are ignored.
      TRoi& roi = z.rois.back();
      if (element == "Id") roi.id = ReadWholeNumber(value);
      else if (element == "Index") roi.index = ReadWholeNumber(value);
      else if (element == "Background") roi.background = !Contains(value, "false");
      else if (element == "Name") roi.name = value;
      else if (element == "Selected") roi.selected = !Contains(value, "false");
      else if (element == "Enabled") roi.enabled = !Contains(value, "false");
    } else if (parent == "RefROIs" && element == "RefRoiId" && !z.rois.empty()) {
      // A RefRoiId is kept on the ROI started most recently, replacing any earlier one.
      z.rois.back().refRoiId = ReadWholeNumber(value);
    } else if (parent == "AnalysisCycle" && !z.cycles.empty()) {
      TAnalysisCycle& cycle = z.cycles.back();
      if (element == "Id") cycle.id = ReadWholeNumber(value);
      else if (element == "Selected") cycle.selected = !Contains(value, "false");
      else if (element == "Concentration") cycle.concentration = ParseNumber(value, 0);
      else if (element == "Title") cycle.title = value;
    }
  }

  static bool StoredText(std::string_view parent, std::string_view element) {
    return parent == "Sprint" || parent == "ROI" || parent == "RefROIs" || parent == "AnalysisCycle";
  }

  TSprintZip& sprint_;
  XML_Parser parser_;
  std::vector<std::string> open_;
  std::string text_;
  bool pending_ = false;
  bool tooMany_ = false;
};

// The tokens of an archive member read in pieces: a token ends at ";", a
// carriage return, a zero byte or the member's end; line feeds are skipped.
class MemberTokens {
 public:
  // The buffer holds one piece; size_ and at_ start at 0, so the first Get reads a piece.
  explicit MemberTokens(ZipArchive& zip) : zip_(zip), buffer_(kPieceSize) {}

  bool Damaged() const { return damaged_; }

  // False at the member's end when no token has begun.
  bool Next(std::string& token) {
    token.clear();
    bool begun = false;
    // Get gives -1 at the end or on damage, which ends the loop. Any byte read marks the token as
    // begun, so "a" at the end still yields "a". Back-to-back ends such as ";\r" give an empty
    // token, and WalkPairs's number scan rejects it.
    for (int c = Get(); c >= 0; c = Get()) {
      begun = true;
      if (c == ';' || c == '\r' || c == 0) return true;
      if (c != '\n' && token.size() < kTokenLength) token += static_cast<char>(c);
    }
    return begun;
  }

 private:
  int Get() {
    // A new piece is read only when the current one is used up. Once ReadPiece has given 0 or less
    // it is not called again, and a negative result marks the member damaged.
    if (at_ >= size_) {
      if (ended_) return -1;
      const int n = zip_.ReadPiece(buffer_.data(), kPieceSize);
      if (n <= 0) {
        ended_ = true;
        damaged_ = n < 0;
        return -1;
      }
      size_ = n;
      at_ = 0;
    }
    // Bytes come back as 0 to 255, which leaves -1 free to mean the end.
    return static_cast<unsigned char>(buffer_[at_++]);
  }

  ZipArchive& zip_;
  std::vector<char> buffer_;
  int size_ = 0;
  int at_ = 0;
  bool ended_ = false;
  bool damaged_ = false;
};

// Opens a member no larger than the archive can stand for.
bool OpenMember(ZipArchive& zip, const char* name, const char* missing, std::size_t archiveBytes,
                ReadMessage& message) {
  auto fail = [&](const ReadMessage& m) {
    message = m;
    return false;
  };
  switch (zip.OpenMember(name)) {
    case ZipArchive::Member::Missing: return fail({missing, kReadError, MessageKind::Plain});
    case ZipArchive::Member::Damaged: return fail({"Could not open data file", kReadError, MessageKind::Plain});
    case ZipArchive::Member::Opened: break;
  }
  // The stated size is checked, and reading never gives more than it. For example, a 1 MiB archive
  // allows 4 MiB + 16 MiB = 20 MiB per member.
  if (zip.MemberSize() > MemberLimit(archiveBytes)) return fail(TooLarge());
  return true;
}

bool ParseSprint(ZipArchive& zip, TSprintZip& sprint, ReadMessage& message) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  // Expat gives null when it cannot allocate; this is reported by throwing, not through a message.
  if (!parser) throw std::bad_alloc();
  SprintHandler handler(sprint, parser);
  XML_SetUserData(parser, &handler);
  XML_SetElementHandler(parser, &SprintHandler::Start, &SprintHandler::End);
  XML_SetCharacterDataHandler(parser, &SprintHandler::Text);
  std::vector<char> piece(kPieceSize);
  bool ok = true;
  for (;;) {
    const int n = zip.ReadPiece(piece.data(), kPieceSize);
    if (n < 0) {
      message = {"Could not open data file", kReadError, MessageKind::Plain};
      ok = false;
      break;
    }
    // The last call, with n == 0, tells expat that the document is complete, so elements left
    // unclosed are reported as an error.
    if (XML_Parse(parser, piece.data(), n, n == 0) == XML_STATUS_ERROR) {
      // Expat's error text and line go into a Warning, unless the parser was stopped for too many
      // ROIs or cycles.
      message = handler.TooMany() ? TooLarge()
                                  : ReadMessage{std::string(XML_ErrorString(XML_GetErrorCode(parser))) + "\\n at line " +
                                                    std::to_string(XML_GetCurrentLineNumber(parser)),
                                                kReadError, MessageKind::Warning};
      ok = false;
      break;
    }
    if (n == 0) break;
  }
  XML_ParserFree(parser);
  return ok;
}

// The pairs of data.txt: after the header's two tokens per curve, for each
// row and each curve two tokens, `take(curve, time, response)` for every
// pair that reads. False when the tokens end before the header does.
template <class Take>
bool WalkPairs(MemberTokens& tokens, long long curves, long long rows, Take&& take) {
  std::string a, b;
  a.reserve(kTokenLength + 1);
  b.reserve(kTokenLength + 1);
  long long header = 0;
  while (header < 2 * curves && tokens.Next(a)) ++header;
  if (header < 2 * curves) return false;
  for (long long row = 0; row < rows; ++row)
    for (long long c = 0; c < curves; ++c) {
      // A member that ends in the middle of a row still counts as read, and the pairs taken so far
      // stand.
      if (!tokens.Next(a) || !tokens.Next(b)) return true;
      double time = 0, response = 0;
      // A pair is passed on only when both tokens are numbers. An unreadable pair is skipped but
      // still uses its place in the row, so the pairs after it keep their curves.
      if (ScanDouble(a, time) && ScanDouble(b, response)) take(static_cast<int>(c), time, response);
    }
  return true;
}

// The curve count and rows of an export whose data.txt is open.
long long RowsToRead(const TSprintZip& z) {
  // Overlay rows hold one cycle each. Otherwise a curve spans all cycles: 500 points per curve and
  // 4 cycles give 2000 rows.
  return z.overlay ? z.pointsPerCurve : z.pointsPerCurve * static_cast<long long>(z.cycles.size());
}

}  // namespace

std::uint64_t MemberLimit(std::size_t archiveBytes) {
  // Example: a 100-byte archive allows 4194304 + 1600 = 4195904 bytes.
  return kMemberBytesForAnyArchive + kMemberBytesPerArchiveByte * static_cast<std::uint64_t>(archiveBytes);
}

bool TSprintZip::Read(std::string_view archive, ReadMessage& message) {
  auto fail = [&](const char* text) {
    message = {text, kReadError, MessageKind::Plain};
    return false;
  };
  ZipArchive zip(archive);
  if (!zip.IsOpen()) return fail("Could not open data file");
  // Sprint.XML is read first because the curve count and the rows of data.txt follow from its
  // ROIs, cycles and mode.
  if (!OpenMember(zip, "Sprint.XML", "Could not find Sprint.xml in zip file", archive.size(), message)) return false;
  if (!ParseSprint(zip, *this, message)) return false;
  if (!zip.CloseMember()) return fail("Could not open data file");

  if (!OpenMember(zip, "data.txt", kMissingData, archive.size(), message)) return false;
  const long long roiCount = static_cast<long long>(rois.size());
  const long long cycleCount = static_cast<long long>(cycles.size());
  // For 3 ROIs and 4 cycles, overlay mode gives 12 curves; otherwise it gives 3.
  curveCount = overlay ? roiCount * cycleCount : roiCount;
  const long long rows = RowsToRead(*this);
  // Outside overlay mode pointsPerCurve becomes the row count of all cycles, which ReadPairs later
  // walks again.
  if (!overlay) pointsPerCurve = rows;

  // Curves the header cannot name (two tokens, a separator each) cannot be
  // in the file; their pairs are not counted.
  MemberTokens tokens(zip);
  if (curveCount <= static_cast<long long>(zip.MemberSize() / 2)) {
    pairsOfCurve.assign(static_cast<std::size_t>(curveCount), 0);
    // If the header ends early the counts are dropped; the member is still closed and checked
    // below.
    if (!WalkPairs(tokens, curveCount, rows, [&](int c, double, double) { ++pairsOfCurve[static_cast<std::size_t>(c)]; }))
      pairsOfCurve.clear();
  }
  // Damage found while tokenizing and a checksum failure on close both fail the read, even after
  // counting has finished.
  if (tokens.Damaged() || !zip.CloseMember()) return fail("Could not open data file");
  return true;
}

bool TSprintZip::ReadPairs(std::string_view archive, TCurveSet& set, ReadMessage& message) const {
  // A new archive over the same bytes makes the second pass start data.txt from its beginning.
  ZipArchive zip(archive);
  if (!zip.IsOpen() || !OpenMember(zip, "data.txt", kMissingData, archive.size(), message)) return false;
  MemberTokens tokens(zip);
  // The counting pass sized every curve: a member that reads otherwise now
  // has changed, and nothing past a curve's room is taken.
  WalkPairs(tokens, curveCount, pointsPerCurve, [&](int c, double time, double response) {
    if (set.PointCount[c] < set.Capacity) set.Append(c, time, response, 0, set.PointCount[c]);
  });
  if (tokens.Damaged() || !zip.CloseMember()) {
    message = {"Could not open data file", kReadError, MessageKind::Plain};
    return false;
  }
  return true;
}

std::string FormatGeneral15(double value) {
  // Zero, NaN and both infinities all print as "0".
  if (value == 0 || !std::isfinite(value)) return "0";
  char buffer[64];
  // 14 digits after the point give 15 significant digits: 2.5e-8 prints as "2.50000000000000e-08".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const std::string_view s(buffer, static_cast<std::size_t>(r.ptr - buffer));
  const std::size_t e = s.find('e');
  int exponent = 0;
  // from_chars does not accept a leading "+", so it is stepped over, while a "-" is parsed with
  // the exponent. "e-08" gives -8.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
  const bool negative = s[0] == '-';
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const char point = LocaleDecimalSeparator();
  std::string out = negative ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    // Small fixed values put -exponent - 1 zeros after the point: 0.001 (exponent -3) gives
    // "0.001".
    if (exponent < 0) {
      out += "0";
      out += point;
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      // The first exponent + 1 digits form the whole part, padded with zeros: 1.5e3 gives "1500"
      // with no point, and 1234.5 gives "1234.5".
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      out += digits.substr(0, whole);
      if (digits.size() > whole) out += point + digits.substr(whole);
    }
  } else {
    // Outside the fixed range: 2.5e-8 gives "2.5E-8", and 1e20 gives "1E20".
    out += digits[0];
    if (digits.size() > 1) out += point + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

InjectionListLayout LayoutZipSamples(const TSprintZip& sprint) {
  InjectionListLayout layout;
  // Each cell gets its own analyte, indexed by the count of names before it: 0, 1, 2...
  auto add = [&](const TAnalysisCycle& cycle, std::string name) {
    layout.samples.push_back(FormatGeneral15(cycle.concentration));
    layout.analytes.push_back(static_cast<int>(layout.analyteNames.size()));
    layout.analyteNames.push_back(std::move(name));
  };
  // Without cycles there is no concentration to show, so the table stays empty in either mode.
  if (sprint.cycles.empty()) return layout;
  if (sprint.overlay) {
    // Cycle by cycle, and within a cycle ROI by ROI: the order in which the overlay curves are
    // counted.
    for (const TAnalysisCycle& cycle : sprint.cycles)
      for (const TRoi& roi : sprint.rois) add(cycle, roi.name + "(" + cycle.title + ")");
  } else {
    // Outside overlay mode there is one cell per ROI, each showing the first cycle's
    // concentration.
    for (const TRoi& roi : sprint.rois) add(sprint.cycles.front(), roi.name);
  }
  return layout;
}

bool ReadZipExport(std::string_view archive, RawRun& run, ReadMessage& message, const ReadProgress&) {
  TSprintZip sprint;
  if (!sprint.Read(archive, message)) return false;
  // A run whose data hold fewer curves than the description names, or no
  // row at all, cannot be allocated. The curves are sized by the pairs
  // counted, before any is kept.
  if (sprint.pairsOfCurve.empty() || sprint.pointsPerCurve < 1) return AllocateRawRun(run, 0, 0, 0, message);
  // The room per curve is the largest count, at least 1, and the total held is the sum: counts 3,
  // 5 and 0 give room 5 and 8 points held.
  const long long most = *std::max_element(sprint.pairsOfCurve.begin(), sprint.pairsOfCurve.end());
  long long held = 0;
  for (const long long n : sprint.pairsOfCurve) held += n;
  if (!AllocateRawRun(run, sprint.curveCount, std::max(most, 1LL), held, message)) return false;
  TCurveSet& set = run.curves;
  if (!sprint.ReadPairs(archive, set, message)) {
    // A failed second pass releases the partly filled curves and their info, so the run is left
    // empty.
    run.curves.Release();
    run.info.clear();
    return false;
  }
  for (int c = 0; c < set.CurveCount; ++c) {
    TCurveInfo& info = run.info[c];
    // Curve c is injection c + 1 and analyte c + 1, matching the order in which LayoutZipSamples
    // adds its cells; every curve is on flow cell 1.
    info.Injection = c + 1;
    info.FlowCell = 1;
    info.Analyte = c + 1;
    // The interval is taken from the first two times; a curve with fewer than two points gets 0.
    info.SampleInterval = set.PointCount[c] >= 2 ? set.TimeOf(c)[1] - set.TimeOf(c)[0] : 0;
  }
  run.instrumentKind = Instrument::Other;
  run.highestFlowCell = 1;
  run.injectionList = LayoutZipSamples(sprint);
  return true;
}

}  // namespace kelvaris
