#include "cli/cli_export.h"

#include <fstream>

#include "app/main_form.h"

namespace kelvaris {

bool ExportResultGraph(TMainForm& form, const std::string& what, const std::string& path, std::string& error) {
  const std::size_t colon = what.find(':');
  const std::string name = what.substr(0, colon);
  const std::string layoutName = colon == std::string::npos ? "clamp" : what.substr(colon + 1);
  int layout = 0;
  if (layoutName == "clamp") layout = TMainForm::rtClamp;
  if (layoutName == "biosensor") layout = TMainForm::rtBiosensor;
  if (layout == 0) {
    error = "--export takes NAME, NAME:clamp or NAME:biosensor, not " + what;
    return false;
  }
  int graph = -1;
  for (std::size_t i = 0; i < form.ResultPlots.size(); ++i)
    if (form.ResultPlots[i]->Name() == name) graph = static_cast<int>(i);
  if (graph < 0) {
    error = "no result graph named " + name + " (compute the page with --page Result)";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  const std::string text = form.ResultGraphText(graph, layout);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace kelvaris
