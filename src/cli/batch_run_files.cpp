#include "cli/batch_run_files.h"

#include <filesystem>
#include <map>

#include "import/file_bytes.h"
#include "import/format_recognition.h"
#include "import/xml_result_files.h"

namespace kelvaris {

namespace {

// The run a file belongs to, as one text: its full path, or for an XML
// result document the first document of its numbered set, which the reader
// starts from whichever member it is given.
std::string RunKey(const std::string& file) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::weakly_canonical(file, error);
  if (error) full = std::filesystem::absolute(file, error).lexically_normal();
  const std::string path = error ? file : full.string();
  const FileBytes head = ReadFileHead(file, 20);
  if (head.opened && head.bytes.size() >= 20 && RecogniseFormat(head.bytes).format == DataFormat::XmlResult)
    return NumberedFileName(path, 1);
  return path;
}

}  // namespace

std::vector<BatchRunFile> DistinctRuns(const std::vector<std::string>& files) {
  std::vector<BatchRunFile> runs;
  std::map<std::string, std::size_t> byKey;
  for (const std::string& file : files) {
    const auto [at, added] = byKey.try_emplace(RunKey(file), runs.size());
    if (added) runs.push_back({file, {}});
    else runs[at->second].members.push_back(file);
  }
  return runs;
}

}  // namespace kelvaris
