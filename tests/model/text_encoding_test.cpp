/*
 * Runs byte strings through the validity check and the conversion: valid UTF-8, empty included,
 * comes back unchanged, while an overlong form, a surrogate, a code point past U+10FFFF or a
 * cut-short sequence makes the whole string be read as Latin-1.
 */
#include "model/text_encoding.h"

#include <gtest/gtest.h>

namespace kelvaris {
namespace {

TEST(TextEncoding, ValidUtf8StaysAndAnythingElseIsReadAsLatin1) {
  const struct {
    const char* bytes;
    bool valid;
    const char* utf8;
  } cases[] = {
      {"Conc 18 \xc2\xb5M", true, "Conc 18 \xc2\xb5M"},
      {"Conc 18 \xb5M", false, "Conc 18 \xc2\xb5M"},
      {"caf\xe9", false, "caf\xc3\xa9"},
      {"\xe2\x82\xac 4-byte \xf0\x9f\x98\x80", true, "\xe2\x82\xac 4-byte \xf0\x9f\x98\x80"},
      {"\xc0\xaf", false, "\xc3\x80\xc2\xaf"},            // an overlong "/"
      {"\xed\xa0\x80", false, "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", false, "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
      {"\xc3", false, "\xc3\x83"},                        // cut short at the end
      {"", true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    // In every invalid row, each byte from 0x80 up becomes two bytes, so no part of the input is
    // kept as UTF-8.
    EXPECT_EQ(TextToUtf8(c.bytes), c.utf8) << c.bytes;
  }
}

}  // namespace
}  // namespace kelvaris
