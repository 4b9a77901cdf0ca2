// Every generated plain-text run is recognised from its first 20 bytes and
// loads with the shape's curves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "import/data_readers.h"
#include "synthetic_generate_run.h"
#include "synthetic_plain_text.h"
#include "test_support.h"

namespace kelvaris {
namespace {

// Each generated text is recognised from its first 20 bytes alone, then read by the reader that
// recognition chose, so a generator whose opening bytes look like another format fails here before
// any reading.
TEST(SyntheticPlainText, EachFormatLoadsThroughTheLoadersChoice) {
  synth::RunShape shape;
  shape.curves = 4;
  shape.points = 20;
  shape.step = 5;
  shape.injectionStart = 10;
  shape.injectionEnd = 60;
  struct Case {
    std::string text;
    DataFormat format;
    // The ROI block case expects 8 curves for 4 columns because one block keeps room for a second
    // block of the same width; only the first shape.curves curves are checked for points.
    int curves;  // allocated
    const char* name;
  } cases[] = {
      {synth::HeadedPairText(shape), DataFormat::HeadedPairText, 4, "headed"},
      {synth::FlowCellLabelledText(shape), DataFormat::FlowCellText, 4, "flow-cell-labelled"},
      {synth::Version3Text(shape), DataFormat::Version3Text, 4, "version-3"},
      {synth::TwoChannelText(shape), DataFormat::TwoChannelText, 4, "two-channel"},
      {synth::RoiBlockText(shape), DataFormat::RoiBlockText, 8, "ROI block"},
  };
  for (const auto& c : cases) {
    const RecognisedFormat format = RecogniseFormat(std::string_view(c.text).substr(0, 20));
    ASSERT_EQ(format.format, c.format) << c.name;
    RawRun run;
    ReadMessage message;
    ASSERT_TRUE(ReaderFor(format.format)(c.text, ReaderOptions{}, run, message, nullptr)) << c.name << ": "
                                                                                         << message.text;
    ASSERT_EQ(run.curves.CurveCount, c.curves) << c.name;
    for (int k = 0; k < shape.curves; ++k) {
      ASSERT_EQ(run.curves.PointCount[k], shape.points) << c.name << " curve " << k;
      // Every seventh point is compared, so with 20 points these are i = 0, 7 and 14, at times 0,
      // 35 and 70.
      for (int i = 0; i < shape.points; i += 7) {
        const double t = i * shape.step;
        EXPECT_NEAR(run.curves.TimeOf(k)[i], t, 1e-9) << c.name;
        // Responses may differ from the generator's curve by the shape's noise plus a margin of
        // 1e-4.
        EXPECT_NEAR(run.curves.ResponseOf(k)[i], synth::ResponseAt(shape, k, t), shape.noise + 1e-4) << c.name;
      }
    }
    // Only version-3 text carries concentrations: recognition must flag it, and each curve's
    // concentration must match the generator's.
    if (c.format == DataFormat::Version3Text) {
      EXPECT_TRUE(format.carriesConcentrations);
      for (int k = 0; k < shape.curves; ++k)
        EXPECT_DOUBLE_EQ(run.info[k].Concentration, synth::ConcentrationOf(shape, k)) << k;
    }
    // Two-channel curves alternate between flow cells 1 and 2, so curve 3 is the second injection
    // on flow cell 2; every other format gives that curve injection 4.
    if (c.format == DataFormat::TwoChannelText) {
      EXPECT_EQ(run.info[3].FlowCell, 2);
      EXPECT_EQ(run.info[3].Injection, 2);
    } else {
      EXPECT_EQ(run.info[3].Injection, 4) << c.name;
    }
  }
}

TEST(GenerateRunTool, OptionsAreReadAndOnlyAPlainNameIsTheOutputFile) {
  test::TempDir dir;
  const std::string file = dir.Write("run.txt", "");
  const struct {
    std::vector<std::string> args;
    int code;
    const char* out;  // found in standard output ("" for none)
    const char* err;  // found in standard error
  } cases[] = {
      {{"--help"}, 0, "usage: generate_run", ""},
      {{"-h", file}, 0, "usage: generate_run", ""},
      {{"--curves", "2", "--points", "3", file}, 0, "", ""},
      {{"--cruves", "2", file}, 2, "", "unknown option --cruves"},
      {{"--points", "many", file}, 2, "", "--points needs a number, not many"},
      {{"--seed"}, 2, "", "--seed needs a value"},
      {{"--format", "nothing", file}, 2, "", "formats:"},
  };
  for (const auto& c : cases) {
    // Removing the file before each case means its existence afterwards shows whether that case
    // wrote it.
    std::filesystem::remove(file);
    std::ostringstream out, err;
    EXPECT_EQ(synth::GenerateRunMain(c.args, out, err), c.code) << c.args[0];
    if (*c.out) {
      EXPECT_NE(out.str().find(c.out), std::string::npos) << c.args[0];
    }
    if (*c.err) {
      EXPECT_NE(err.str().find(c.err), std::string::npos) << c.args[0] << ": " << err.str();
    }
    // Only a successful run that printed nothing to standard output writes the file; help and
    // every error leave it absent.
    EXPECT_EQ(std::filesystem::exists(file), c.code == 0 && !*c.out) << c.args[0];
  }
  // An option word such as "--help" must never become an output file name.
  EXPECT_FALSE(std::filesystem::exists("--help"));
}

}  // namespace
}  // namespace kelvaris
