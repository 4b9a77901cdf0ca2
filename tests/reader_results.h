// Reading test input through a reader as the loader does, keeping all a
// reader gives back. Shared by the reader tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "import/data_readers.h"
#include "import/format_recognition.h"
#include "import/raw_run.h"

namespace kelvaris::test {

struct ReaderResult {
  bool ok = false;
  DataFormat format{};  // as recognised, for ReadFixture
  RawRun run;
  ReadMessage message;
  std::vector<int> progress;           // the tenths the reader reported
  std::vector<std::string> notices;    // "caption: text" of each notice
};

// Calls `read` with the result's run, message and a progress callback that
// records, and keeps what it returns and the run's notices.
ReaderResult ReadWith(const std::function<bool(RawRun&, ReadMessage&, const ReadProgress&)>& read);
// Through the reader registered for `format`, as the loader calls it.
ReaderResult ReadAs(DataFormat format, std::string_view bytes, const ReaderOptions& options = {});
// As the loader reads a file of tests/data: recognised by its first bytes,
// then read by its reader.
ReaderResult ReadFixture(const std::string& name, const ReaderOptions& options = {});

}  // namespace kelvaris::test
