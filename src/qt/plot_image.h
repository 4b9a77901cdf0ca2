// Graph pictures in files, for the command-line tool: a PNG or SVG of any
// size. Usable without a window; a headless application is started when
// none runs yet. (No Qt types here, so the tool's entry point can call it.)
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kelvaris {
class TPlot;
class Canvas;
class PrintJob;
struct PrintRequest;
}

namespace kelvaris::qt {

// false, with the reason, when the file cannot be written.
bool WritePlotImage(TPlot& plot, const std::string& path, int width, int height, std::string& error);
// The same for anything drawn on a canvas (the whole Result page).
bool WritePicture(const std::function<void(Canvas&)>& draw, const std::string& path, int width, int height,
                  std::string& error);
// A print job into the request's PDF file (its page size); null when the
// file cannot be written. Why it cannot (at the start, or when the job
// ends) goes to `failure`.
std::unique_ptr<PrintJob> BeginPdfFile(const PrintRequest& request,
                                       std::function<void(const std::string&)> failure = {});

}  // namespace kelvaris::qt
