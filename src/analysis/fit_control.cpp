#include "analysis/fit_control.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <type_traits>

// Numbers go through std::to_chars / std::from_chars: the C library routines
// follow setlocale(), and the method file always carries '.'.

namespace kelvaris {

namespace {

void PutScientific(std::string& out, double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 3);
  if (r.ec == std::errc()) out.append(buf, r.ptr);
}

void PutInt(std::string& out, int value) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

// Reads blank-separated numbers one after the other, as the "%lf %d" formats
// of the file did: a field that does not start with a number ends the line,
// and so does a number followed directly by other characters.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  bool Next(double& into) {
    // A copy, since a comma becomes the point; long tokens are read whole.
    std::string token(Token());
    std::replace(token.begin(), token.end(), ',', '.');
    return Convert(token, into);
  }

  bool Next(int& into) { return Convert(Token(), into); }

 private:
  // The next blank-separated token; empty once reading has stopped.
  std::string_view Token() {
    if (stopped_) return {};
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    const std::size_t begin = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  // The whole token as a number; a leading '+' is allowed as "%lf"/"%d" did.
  template <typename T>
  bool Convert(std::string_view token, T& into) {
    const char* end = token.data() + token.size();
    const char* begin = token.data() + (!token.empty() && token[0] == '+' ? 1 : 0);
    T value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
      r = std::from_chars(begin, end, value, std::chars_format::general);
    else
      r = std::from_chars(begin, end, value);
    return Accept(r.ec, r.ptr == end, value, into);
  }

  template <typename T>
  bool Accept(std::errc ec, bool whole, T value, T& into) {
    if (stopped_ || ec != std::errc()) {
      stopped_ = true;
      return false;
    }
    into = value;
    if (!whole) stopped_ = true;
    return true;
  }

  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::string FitControlLine1(const FitControl& c) {
  std::string out = "FitControl1:";
  for (double v : {c.endChisqChange, c.lambdaMin, c.lambdaMax, c.rateStep}) {
    out += ' ';
    PutScientific(out, v);
  }
  return out;
}

std::string FitControlLine2(const FitControl& c) {
  std::string out = "FitControl2:";
  for (double v : {c.amplitudeStep, c.timeStep, c.rateUpperLimit}) {
    out += ' ';
    PutScientific(out, v);
  }
  out += ' ';
  PutInt(out, c.maxIterations);
  out += ' ';
  PutInt(out, c.displayInterval);
  return out;
}

bool ReadFitControlLine(std::string_view line, FitControl& c) {
  const bool first = line.starts_with("FitControl1");
  if (!first && !line.starts_with("FitControl2")) return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  FieldReader in(line.substr(colon + 1));
  if (first) {
    (void)(in.Next(c.endChisqChange) && in.Next(c.lambdaMin) && in.Next(c.lambdaMax) && in.Next(c.rateStep));
  } else {
    (void)(in.Next(c.amplitudeStep) && in.Next(c.timeStep) && in.Next(c.rateUpperLimit) && in.Next(c.maxIterations) &&
        in.Next(c.displayInterval));
  }
  return true;
}

}  // namespace kelvaris
