#include <gtest/gtest.h>

#include "fuzz_support.h"
#include "import/xml_result_files.h"

namespace kelvaris {
namespace {

// A run of two documents: the broken copy and its first half.
bool ReadDocumentPair(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                      const ReadProgress& progress) {
  const std::string first(bytes);
  const std::string second = first.substr(0, first.size() / 2);
  const FileSource files = [&](const std::string& path) {
    if (path == "run_1.xml") return SourcedFile{true, true, first};
    if (path == "run_2.xml") return SourcedFile{true, true, second};
    return SourcedFile{};
  };
  return ReadXmlResultFiles("run_1.xml", files, run, message, progress);
}

// Both dialects in one document: DataPoint elements, and base64 float32
// arrays split over lines as the instruments write them.
TEST(FuzzReaders, XmlResultDocuments) {
  test::FuzzReader(&ReadDocumentPair,
                   "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ExperimentResults><KineticsData>"
                   "<Step><CommonData><SampleID>wt</SampleID><Concentration>130</Concentration>"
                   "<MolarConcentration>-1</MolarConcentration><MolarConcUnits>nM</MolarConcUnits></CommonData>"
                   "<StepType>ASSOC</StepType><AssayXData Points=\"4\">AAAAAKjGSz7NzMw+\r\nEFgZPw==</AssayXData>"
                   "<AssayYData Points=\"4\">AAAAAABQKL75wUu+\r\nwadfvg==</AssayYData></Step>"
                   "<Step><StepType>DISASSOC</StepType><DataPoint><SensorTime>1.5</SensorTime><nshift>0.25</nshift>"
                   "</DataPoint><DataPoint><SensorTime>2</SensorTime><nshift>0.5</nshift></DataPoint></Step>"
                   "</KineticsData></ExperimentResults>\r\n");
}

}  // namespace
}  // namespace kelvaris
