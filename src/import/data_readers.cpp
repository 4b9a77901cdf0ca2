#include "import/data_readers.h"

#include "import/compound_result_file.h"
#include "import/headerless_pair_text.h"
#include "import/flow_cell_labelled_text.h"
#include "import/gator_run.h"
#include "import/headed_pair_text.h"
#include "import/keyed_text.h"
#include "import/roi_block_text.h"
#include "import/spot_folder.h"
#include "import/tagged_text.h"
#include "import/two_channel_text.h"
#include "import/version3_text.h"
#include "import/xml_result_files.h"
#include "import/zip_export.h"

namespace kelvaris {

namespace {

bool TaggedEntry(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                 const ReadProgress& progress) {
  return ReadTaggedText(bytes, run, message, progress);
}

bool HeaderlessEntry(std::string_view bytes, const ReaderOptions&, RawRun& run, ReadMessage& message,
                     const ReadProgress& progress) {
  return ReadHeaderlessPairText(bytes, run, message, progress);
}

// The XML documents and the spot folder's files are read from beside the
// selected file, which may be any of them.
bool XmlResultEntry(std::string_view, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                    const ReadProgress& progress) {
  return ReadXmlResultFiles(options.path, &ReadSourceFile, run, message, progress);
}

bool SpotFolderEntry(std::string_view, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                     const ReadProgress& progress) {
  return ReadSpotFolder(options.path, &ReadSourceFile, run, message, progress);
}

// A BLI run is read from the folder of the selected file, which may be any
// of the run's files.
bool GatorRunEntry(std::string_view, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                   const ReadProgress& progress) {
  return ReadGatorRun(options.path, &ReadSourceFile, run, message, progress);
}

// The archive is read whole from its path, whatever part of it the loader
// looked at.
bool ZipExportEntry(std::string_view, const ReaderOptions& options, RawRun& run, ReadMessage& message,
                    const ReadProgress& progress) {
  const SourcedFile archive = ReadSourceFile(options.path);
  if (!archive.opened) {
    message = {"Could not open data file", "File Read Error", MessageKind::Plain};
    return false;
  }
  return ReadZipExport(archive.bytes, run, message, progress);
}

// Steady-state responses against concentration, already reduced from the
// sensorgrams by another program: read as a pair of columns they would make
// one "curve" whose times are concentrations.
bool RefuseAffinityPlot(std::string_view, const ReaderOptions&, RawRun&, ReadMessage& message, const ReadProgress&) {
  message = {"This file is an affinity plot export: steady-state responses against concentration, not "
             "sensorgrams.\nExport the run's sensorgrams (response against time) and load those.",
             "File Read Error", MessageKind::Warning};
  return false;
}

struct ReaderEntry {
  DataFormat format;
  DataReader reader;
};

constexpr ReaderEntry kReaders[] = {
    {DataFormat::HeaderlessPairText, &HeaderlessEntry},
    {DataFormat::HeadedPairText, &ReadHeadedPairText},
    {DataFormat::FlowCellText, &ReadFlowCellLabelledText},
    {DataFormat::Version3Text, &ReadVersion3Text},
    {DataFormat::TwoChannelText, &ReadTwoChannelText},
    {DataFormat::RoiBlockText, &ReadRoiBlockText},
    {DataFormat::TaggedText, &TaggedEntry},
    {DataFormat::KeyedText, &KeyedTextReader},
    {DataFormat::CompoundDocument, &ReadCompoundResultFile},
    {DataFormat::XmlResult, &XmlResultEntry},
    {DataFormat::SpotFolder, &SpotFolderEntry},
    {DataFormat::ZipExport, &ZipExportEntry},
    {DataFormat::AffinityPlotExport, &RefuseAffinityPlot},
    {DataFormat::GatorRun, &GatorRunEntry},
};

}  // namespace

DataReader ReaderFor(DataFormat format) {
  for (const auto& entry : kReaders)
    if (entry.format == format) return entry.reader;
  return nullptr;
}

}  // namespace kelvaris
