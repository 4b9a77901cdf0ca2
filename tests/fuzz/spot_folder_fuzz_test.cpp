/*
 * Fuzzes the spot-folder reader with a whole folder packed into one input, which ReadPackedFolder
 * splits and serves back to ReadSpotFolder by file name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fuzz_support.h"
#include "import/spot_folder.h"

namespace kelvaris {
namespace {

constexpr char kFileSeparator = '\x02';

// The folder's files travel as one text, separated by byte 02: the spot
// list, the event log and the data files. A broken copy may lose or merge
// files.
bool ReadPackedFolder(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                      const ReadProgress& progress) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find(kFileSeparator, start);
    // With no separator left, the rest of the input is the last part, so a trailing separator
    // gives an empty part.
    parts.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const FileSource files = [&](const std::string& path) {
    std::size_t k = 99;
    if (path == "Spot file.txt") k = 0;
    else if (path == "Kinetics_comments.txt") k = 1;
    else if (path.rfind("KineticsData", 0) == 0) k = static_cast<std::size_t>(std::atoi(path.c_str() + 12)) + 1;
    return k < parts.size() ? SourcedFile{true, true, parts[k]} : SourcedFile{};
  };
  return ReadSpotFolder("Spot file.txt", files, run, message, progress);
}

TEST(FuzzReaders, SpotFolder) {
  // The first spot row has an extra cell.
  std::string folder = "Spot number\tLigand\r\n1\tA\tx\r\n2\tB\r\n3\tA\r\n";
  folder += kFileSeparator;
  folder += "0:09:00 Baseline\n0:10:00 Valve in Injection (Drug 10uM)\n0:20:00 Valve in Injection (Buffer 0)\n"
            "0:30:00 Valve in Injection (drug 2.5uM)\n";
  folder += kFileSeparator;
  // Decimal commas and an empty cell here; the next file's rows differ in width.
  folder += "9\t1\t2\t3\r\n10\t1,5\t2\t3\r\n20\t\t2\t3\r\n";
  folder += kFileSeparator;
  folder += "30\t4\t5\t6\t7\n31,5\t4\t5\t6\n40\t4\n";
  test::FuzzReader(&ReadPackedFolder, folder);
}

}  // namespace
}  // namespace kelvaris
