// The Result page's layout.
#include "qt/pages/pages.h"

namespace kelvaris::qt {

void BuildResultPage(TMainForm&, QWidget*) {}

}  // namespace kelvaris::qt
