// The help file whose topics the windows and dialogs open.
#pragma once

namespace kelvaris {

constexpr const char* kHelpFile = "Kelvaris2.chm";

}  // namespace kelvaris
