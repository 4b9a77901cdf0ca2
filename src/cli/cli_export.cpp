/*
 * Exports one result graph to a file in its clamp or biosensor layout. ExportResultGraph splits
 * the argument into a graph name and a layout, finds the graph by name, and writes the form's text
 * for it. A bad argument or a failed write gives false and a message.
 */
#include "cli/cli_export.h"

#include "app/main_form.h"
#include "platform/file_replace.h"

namespace kelvaris {

bool ExportResultGraph(TMainForm& form, const std::string& what, const std::string& path, std::string& error) {
  // "Result2:biosensor" splits into "Result2" and "biosensor". Plain "Result2" has no colon, so
  // substr takes the whole text and the layout is clamp. Any other layout word leaves layout at 0,
  // which stands for no layout named.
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
  // The loop does not stop at the first match, so when two graphs share a name the later one is
  // exported.
  for (std::size_t i = 0; i < form.ResultPlots.size(); ++i)
    if (form.ResultPlots[i]->Name() == name) graph = static_cast<int>(i);
  if (graph < 0) {
    error = "no result graph named " + name + " (compute the page with --page Result)";
    return false;
  }
  const WriteResult written = ReplaceFile(path, form.ResultGraphText(graph, layout));
  if (!written) error = written.message;
  return written.ok;
}

}  // namespace kelvaris
