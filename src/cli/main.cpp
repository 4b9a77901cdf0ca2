/*
 * Runs the command-line tool, first installing the Qt plot, picture and report writers when Qt is
 * built in.
 */
#include <iostream>

#include "cli/cli_runner.h"
#ifdef KELVARIS_WITH_QT
#include "qt/plot_image.h"
#endif

int main(int argc, char** argv) {
#ifdef KELVARIS_WITH_QT
  kelvaris::SetPlotWriter(kelvaris::qt::WritePlotImage);
  kelvaris::SetPictureWriter(kelvaris::qt::WritePicture);
  kelvaris::SetReportWriter(kelvaris::qt::BeginPdfFile);
#endif
  // Skips argv[0], the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  return kelvaris::RunCli(args, std::cout, std::cerr);
}
