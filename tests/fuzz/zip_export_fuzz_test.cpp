/*
 * Fuzzes the export-archive reader from a small archive that holds an XML description and a
 * semicolon-separated data file, built once stored and once deflated.
 */
#include <gtest/gtest.h>

#include "fuzz_support.h"
#include "import/zip_export.h"
#include "test_support.h"
#include "zip_writer.h"

namespace kelvaris {
namespace {

bool ReadArchive(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                 const ReadProgress& progress) {
  return ReadZipExport(bytes, run, message, progress);
}

// Three result arrays, two ROIs of which the first refers to the second, and two cycles, of which
// only the first has a title.
constexpr char kSprint[] =
    "<?xml version=\"1.0\"?>\n<Sprint>\n<Name>Run</Name>\n<AnalysisPhase>Overlay</AnalysisPhase>\n"
    "<NrOfResultArr>3</NrOfResultArr>\n<ROIs><ROI><Id>1</Id><Name>A</Name><RefROIs><RefRoiId>2</RefRoiId></RefROIs>"
    "</ROI><ROI><Id>2</Id><Name>B</Name></ROI></ROIs>\n<AnalysisCycle><Concentration>1e-7</Concentration>"
    "<Title>c1</Title></AnalysisCycle><AnalysisCycle><Concentration>2e-7</Concentration></AnalysisCycle>\n</Sprint>\n";
// Four time/response column pairs with CR LF line ends.
constexpr char kData[] =
    "t1;r1;t2;r2;t3;r3;t4;r4\r\n0;1;0;2;0;3;0;4\r\n0.5;1.5;0.5;2.5;0.5;3.5;0.5;4.5\r\n1;1;1;2;1;3;1;4\r\n";

// Stored members let the broken copies reach the XML parser and the
// tokens; deflated ones the decompression.
TEST(FuzzReaders, ZipExport) {
  test::TempDir dir;
  for (int method : {0, Z_DEFLATED}) {
    const std::string archive = test::ZipArchiveBytes(dir.Path() + "/export.zip",
                                                      {{"Sprint.XML", kSprint}, {"data.txt", kData}}, method);
    // An empty archive would leave nothing to fuzz.
    ASSERT_FALSE(archive.empty());
    test::FuzzOptions options;
    // Each pass fuzzes with its own seed.
    options.seed = static_cast<unsigned>(method + 1);
    // Ties the fuzzer's textPerByte option to the reader's kMemberBytesPerArchiveByte constant.
    options.textPerByte = static_cast<long long>(kMemberBytesPerArchiveByte);
    test::FuzzReader(&ReadArchive, archive, options);
  }
}

}  // namespace
}  // namespace kelvaris
