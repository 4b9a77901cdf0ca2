// --export: a result graph's data in the layout of its kind, as the Save
// data button writes it.
#pragma once

#include <string>

namespace kelvaris {

class TMainForm;

// `what` is a graph name (Result1, Result2, ...), optionally followed by
// ":clamp" (the default) or ":biosensor" for a sensorgram graph. False
// with the reason when the graph does not exist or the file cannot be
// written.
bool ExportResultGraph(TMainForm& form, const std::string& what, const std::string& path, std::string& error);

}  // namespace kelvaris
