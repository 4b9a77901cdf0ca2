// Texts from instrument files and typed cells are bytes: UTF-8 from newer
// software, Latin-1 from instrument PCs (a typed "µ" is the byte B5 the
// number parser knows). Whatever shows or writes them as Unicode decodes
// them the same way the window does.
#pragma once

#include <string>
#include <string_view>

namespace kelvaris {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The text as UTF-8: unchanged when it is valid UTF-8, otherwise every byte
// read as a Latin-1 character.
std::string TextToUtf8(std::string_view text);

}  // namespace kelvaris
