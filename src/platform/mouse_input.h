// The mouse buttons and the modifier keys of a mouse or key event, as the
// grid and the graph take them from the window system.
#pragma once

namespace kelvaris {

// Modifier keys held with a mouse or key event.
enum ShiftState : unsigned {
  ssNone = 0,
  ssShift = 1,
  ssCtrl = 2,
  ssAlt = 4,
};

enum class MouseButton { Left, Right, Middle };

}  // namespace kelvaris
