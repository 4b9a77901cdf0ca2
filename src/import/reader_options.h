// What the loader tells a reader besides the file's bytes.
#pragma once

#include <string>

#include "model/instrument_kind.h"

namespace kelvaris {

struct ReaderOptions {
  int columnMask = 1;  // keyed text
  std::string path;    // the file read, for readers that look beside it
  Instrument instrumentKind = Instrument::Other;  // the kind known before the read
};

}  // namespace kelvaris
