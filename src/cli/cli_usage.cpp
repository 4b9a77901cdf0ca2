/*
 * Supplies the texts that kelvaris-cli prints for --help and --version: a fixed usage string, and
 * a version line built from KELVARIS_VERSION, which the build must define or compilation stops at
 * the #error above.
 */
#include "cli/cli_usage.h"

#ifndef KELVARIS_VERSION
#error "the build names the project's version in KELVARIS_VERSION"
#endif

namespace kelvaris {

// Returns a pointer to a string literal with static storage, so callers may keep it for the whole
// run and must not free it.
const char* CliUsageText() {
  // The adjacent literals join into one string, and every line ends in a newline, so the text can
  // be printed as it is; the exit status lines at its end match the codes 0, 1 and 2 that RunCli
  // returns.
  return "usage: kelvaris-cli [OPTION | FILE]...\n"
         "       kelvaris-cli --method M.kvx RUN... --results FILE.csv|.tsv|.jsonl [--intervals [--time-limit SECONDS]]\n"
         "       kelvaris-cli --merge-results OUT.csv|.tsv|.jsonl IN...\n"
         "       kelvaris-cli --list-runs [--print0] FILE...\n"
         "The window's commands on the command line, run from left to right.\n"
         "  FILE...      load the files; several given together load as if chosen at once\n"
         "  --merge FILE  load FILE joined to the run loaded\n"
         "  --locate FILE  the data file to use when a method's own data file is missing\n"
         "  --option NAME=on|off  ClearMethod, LoadAssociatedData, SaveAssociatedData or DataAsText\n"
         "  --page PAGE  show a page: Data, Zero, Crop, Align, Ref, Dmso, Blank, Compnd, Bound,\n"
         "               Affinity, Kinetics or Result\n"
         "  --set NAME=VALUE  type into, tick or choose in a control; GRID[B3]=TEXT or GRID[row,col]=TEXT\n"
         "               types into a cell, LIST[#k]=on|off ticks a check-list item, GRAPH=TIME double-clicks\n"
         "  --click NAME  press a button; GRID[B3] clicks a cell, GRAPH:ITEM chooses from a graph's menu,\n"
         "               ITEMItem from the table menu (ChopItem, ReorderItem, ...)\n"
         "  --select GRAPH=x1,x2,y1,y2 | GRID[A3:B4]  drag a selection over a graph or a grid\n"
         "  --answer yes|no  the answer to the questions asked after it\n"
         "  --time-limit SECONDS  presses Stop on an interval computation (an Intervals button, or each\n"
         "               fit's with --intervals) that runs longer; the intervals finished by then are kept\n"
         "  --size WxH   the size of the graphs --plot draws (800x600)\n"
         "  --plot GRAPH FILE  draw a graph (Result: the whole Result page) into a .png or .svg file\n"
         "  --export GRAPH[:biosensor|:clamp] FILE  write a Result graph's data\n"
         "  --report FILE.pdf  print the report into a PDF file\n"
         "  --page-size A4|Letter  the paper of --report (A4)\n"
         "  --save-method FILE.kvx  save the method with the current save options\n"
         "  --points     --json lists every point of every curve\n"
         "  --json [FILE.json]  print the summary of the window as JSON, or write it into FILE.json\n"
         "  --list-pages  print the pages --page takes, one a line\n"
         "  --list-controls  print the controls --set, --click and --select name, one a line\n"
         "  --version    print the version\n"
         "  --help       print this text\n"
         "Replaying a method over runs:\n"
         "  --method M.kvx  the method applied to each RUN\n"
         "  --results FILE  the table of results, one row per run, flow cell and analyte\n"
         "  --intervals  each fit's 95 % intervals in lower and upper columns, its checks in the warnings\n"
         "  --merge-results OUT IN...  join result tables into OUT\n"
         "  --list-runs FILE...  print each run among the files once, one a line\n"
         "  --print0     with --list-runs: end each run with a NUL byte instead\n"
         "Exit status: 0 done, 1 a file could not be loaded or a run failed, 2 an unusable argument\n"
         "or a file that cannot be written.\n";
}

// KELVARIS_VERSION must expand to something std::string's + accepts, such as a string literal; if
// it were "2.0", the result would be "kelvaris-cli 2.0", with the single space coming from the
// literal.
std::string CliVersionText() { return std::string("kelvaris-cli ") + KELVARIS_VERSION; }

}  // namespace kelvaris
