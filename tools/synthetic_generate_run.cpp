// generate_run [--format NAME] [--curves N] [--points M] [--step S]
// [--seed K] [--spots P] [--flow-cells F] [--solvent-standards S] FILE
#include "synthetic_generate_run.h"

#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "synthetic_keyed_text.h"
#include "synthetic_plain_text.h"
#include "synthetic_run.h"
#include "synthetic_tagged_text.h"

namespace kelvaris::synth {
namespace {

struct Writers {
  RunShape shape;
  int spots = 10;  // spots per cycle of the tagged format
  std::map<std::string, std::function<std::string()>> byName = {
      {"headerless", [this] { return HeaderlessText(shape); }},
      {"headed", [this] { return HeadedPairText(shape); }},
      {"labelled", [this] { return FlowCellLabelledText(shape); }},
      {"version3", [this] { return Version3Text(shape); }},
      {"two-channel", [this] { return TwoChannelText(shape); }},
      {"roi", [this] { return RoiBlockText(shape); }},
      {"keyed", [this] { return KeyedText(shape, false); }},
      {"keyed-simulation", [this] { return KeyedText(shape, true); }},
      {"tagged", [this] { return TaggedText(shape, spots); }},
  };
};

void Usage(const Writers& w, std::ostream& s) {
  s << "usage: generate_run [--format NAME] [--curves N] [--points M] [--step S] [--seed K] "
       "[--spots P] [--flow-cells F] [--solvent-standards S] FILE\nformats:";
  for (const auto& entry : w.byName) s << " " << entry.first;
  s << "\n";
}

}  // namespace

int GenerateRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Writers w;
  std::string path;
  std::string format = "headerless";
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
        return args[++i];
      };
      // A number that does not read names its option, not the library call.
      auto number = [&](auto read) {
        const std::string& v = value();
        try {
          return read(v);
        } catch (const std::logic_error&) {
          throw std::invalid_argument(a + " needs a number, not " + v);
        }
      };
      auto whole = [](const std::string& v) { return std::stoi(v); };
      if (a == "--help" || a == "-h") {
        Usage(w, out);
        return 0;
      }
      if (a == "--curves") w.shape.curves = number(whole);
      else if (a == "--points") w.shape.points = number(whole);
      else if (a == "--step") w.shape.step = number([](const std::string& v) { return std::stod(v); });
      else if (a == "--seed") w.shape.seed = static_cast<unsigned>(number([](const std::string& v) { return std::stoul(v); }));
      else if (a == "--format") format = value();
      else if (a == "--spots") w.spots = number(whole);
      else if (a == "--flow-cells") w.shape.flowCells = number(whole);
      else if (a == "--solvent-standards") w.shape.solventStandards = number(whole);
      else if (a.size() > 1 && a[0] == '-') throw std::invalid_argument("unknown option " + a);
      else if (!path.empty()) throw std::invalid_argument("one output file only: " + a);
      else path = a;
    }
  } catch (const std::invalid_argument& x) {
    err << x.what() << "\n";
    Usage(w, err);
    return 2;
  }
  const auto writer = w.byName.find(format);
  if (path.empty() || w.shape.curves < 1 || w.shape.points < 1 || writer == w.byName.end()) {
    Usage(w, err);
    return 2;
  }
  std::ofstream f(path, std::ios::binary);
  f << writer->second();
  if (!f) {
    err << "could not write " << path << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kelvaris::synth
