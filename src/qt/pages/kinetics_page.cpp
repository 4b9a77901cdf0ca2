// The Kinetics page's layout.
#include "qt/pages/pages.h"

namespace kelvaris::qt {

void BuildKineticsPage(TMainForm&, QWidget*) {}

}  // namespace kelvaris::qt
