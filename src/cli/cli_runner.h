// kelvaris-cli: the same main window driven from the command line.
// Arguments are processed from left to right.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace kelvaris {

class TPlot;

// What --plot draws with: a graph into a PNG or SVG file of a size; false
// with the reason when it fails. The tool's entry point sets the window
// toolkit's renderer; without one --plot is refused.
using PlotWriter = std::function<bool(TPlot& plot, const std::string& path, int width, int height, std::string& error)>;
void SetPlotWriter(PlotWriter writer);
// What --plot Result draws with: a picture painted by `draw` on a white
// surface of a size.
class Canvas;
using PictureWriter = std::function<bool(const std::function<void(Canvas&)>& draw, const std::string& path, int width,
                                         int height, std::string& error)>;
void SetPictureWriter(PictureWriter writer);
// What --report prints into: a PDF job for a request (its pdfPath and
// pageSize), null when the file cannot be written. Why a file cannot be
// written (at the start or when the job ends) goes to `failure`.
using ReportFailure = std::function<void(const std::string& message)>;
using ReportWriter = std::function<std::unique_ptr<PrintJob>(const PrintRequest& request, ReportFailure failure)>;
void SetReportWriter(ReportWriter writer);

// Exit codes: 0 every load succeeded, 1 a load failed, 2 an unusable
// argument or a file that cannot be written.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvaris
