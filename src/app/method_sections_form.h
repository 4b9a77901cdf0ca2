// A method as the window holds it now: its settings from the controls and
// its sections from the tables, the analysis and the curves.
#pragma once

#include "methodfile/method_sections.h"

namespace kelvaris {

class TMainForm;

// The sections of a method saved now with `settings`.
MethodSections MethodSectionsFromForm(TMainForm& form, const MethodSettings& settings);

// The whole method; `withData`: its curves go with it.
MethodFile MethodFileFromForm(TMainForm& form, bool withData);

}  // namespace kelvaris
