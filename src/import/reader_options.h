// What the loader tells a reader besides the file's bytes.
#pragma once

#include <string>

namespace kelvaris {

struct ReaderOptions {
  int columnMask = 1;  // keyed text
  std::string path;    // the file read, for readers that look beside it
  int instrumentKind = 0;  // the kind known before the read
};

}  // namespace kelvaris
