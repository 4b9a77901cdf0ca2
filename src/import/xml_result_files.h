// XML result files: one XML document per curve, the documents of a run
// numbered in their file names (Run_01.xml, Run_02.xml, ...). A document's
// ExperimentResults element holds KineticsData steps; each step carries its
// part of the curve either as DataPoint elements (SensorTime, nshift) or,
// from today's instruments, as base64 arrays of little-endian float32
// (AssayXData: times in s, AssayYData: responses). The points of all steps,
// baseline, association and dissociation alike, form one curve, and each
// association step names the injection's sample.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import/file_source.h"
#include "import/raw_run.h"

namespace kelvaris {

// The path with the number between its last "_" and last "." rewritten as
// n at the same width (only n's first digits when n needs more). A name
// without such a number comes back unchanged.
std::string NumberedFileName(const std::string& path, int n);

// Decodes base64 text of little-endian float32 values. White space is
// skipped; the text ends at "=" or at any character base64 does not use.
// Writes at most `room` values to `out` (which may be null) and returns how
// many whole values the text holds.
std::size_t DecodeFloat32Base64(std::string_view text, double* out, std::size_t room);

// The number of points a document holds (0 when it is no result document).
int CountXmlDataPoints(std::string_view document);

// Reads the document's points into `time` and `response` (at most
// `capacity`) and returns how many it read. Each association step appends
// its sample, for injection n, to `samples`.
int ReadXmlResultFile(std::string_view document, int n, double* response, double* time, int capacity,
                      std::vector<EnteredSample>& samples);

// Loads every document of the selected file's run as one curve each.
bool ReadXmlResultFiles(const std::string& path, const FileSource& files, RawRun& run, ReadMessage& message,
                        const ReadProgress& progress);

}  // namespace kelvaris
