// The method file's settings and the window's controls: filled from the
// controls in one place, put back into them in one place.
#pragma once

#include <string>

#include "methodfile/method_settings.h"

namespace kelvaris {

class TMainForm;

// The settings a method saved now holds; `withData`: its curves go with it.
MethodSettings MethodSettingsFromForm(TMainForm& form, bool withData);

// Puts the setting of the line the reader has just read into the window
// and the analysis. An empty "Source:" stands for the method itself.
void ApplyMethodSetting(MethodKey key, const MethodSettings& settings, TMainForm& form, const std::string& methodPath);

}  // namespace kelvaris
