/*
 * Runs a data reader as the loader does and keeps all it reports. ReadFixture recognises a file's
 * format, ReadAs looks up that format's reader, and ReadWith calls it with a progress callback
 * that records each tenth, then copies the run's notices as "caption: text".
 */
#include "reader_results.h"

#include <gtest/gtest.h>

#include "import/file_bytes.h"
#include "test_support.h"

namespace kelvaris::test {

ReaderResult ReadWith(const std::function<bool(RawRun&, ReadMessage&, const ReadProgress&)>& read) {
  ReaderResult r;
  r.ok = read(r.run, r.message, [&r](int tenths) { r.progress.push_back(tenths); });
  for (const ReadMessage& n : r.run.notices) r.notices.push_back(n.caption + ": " + n.text);
  return r;
}

ReaderResult ReadAs(DataFormat format, std::string_view bytes, const ReaderOptions& options) {
  const DataReader reader = ReaderFor(format);
  EXPECT_NE(reader, nullptr);
  if (!reader) return {};
  ReaderResult r = ReadWith([&](RawRun& run, ReadMessage& message, const ReadProgress& progress) {
    return reader(bytes, options, run, message, progress);
  });
  r.format = format;
  return r;
}

ReaderResult ReadFixture(const std::string& name, const ReaderOptions& options) {
  const FileBytes file = ReadFileBytes(DataFile(name));
  EXPECT_TRUE(file.opened) << name;
  const DataFormat format = RecogniseFormat(std::string_view(file.bytes).substr(0, 20)).format;
  // With no reader for the recognised format, the result has ok false and only its format set, so
  // recognition alone can be checked.
  if (!ReaderFor(format)) {
    ReaderResult r;
    r.format = format;
    return r;
  }
  return ReadAs(format, file.bytes, options);
}

}  // namespace kelvaris::test
