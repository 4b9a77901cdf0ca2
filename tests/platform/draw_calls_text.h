// A recording as text, one call a line with the pen, brush and font in force,
// so that a test can pin a whole small drawing and a difference reads as the
// call that changed.
#pragma once

#include <string>
#include <vector>

#include "platform/recording_canvas.h"

namespace kelvaris::test {

inline std::string DrawCallsText(const std::vector<DrawCall>& calls) {
  static const char* const names[] = {"MoveTo",  "LineTo",  "Rectangle",  "FillRect",   "Ellipse",   "Polygon",
                                      "TextOut", "SetClip", "RemoveClip", "DrawBitmap", "DrawResource"};
  std::string out;
  for (const DrawCall& c : calls) {
    out += names[static_cast<int>(c.op)];
    out += " " + std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
           std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom);
    for (const Point& p : c.points) out += " " + std::to_string(p.x) + ":" + std::to_string(p.y);
    if (!c.text.empty()) out += " '" + c.text + "'";
    out += " pen " + std::to_string(c.pen.colour) + "/" + std::to_string(c.pen.width) + "/" +
           std::to_string(static_cast<int>(c.pen.style)) + "/" + std::to_string(static_cast<int>(c.pen.mode));
    out += " brush " + std::to_string(c.brush.colour) + "/" + std::to_string(static_cast<int>(c.brush.style));
    if (c.op == DrawOp::TextOut)
      out += " font " + c.font.name + "/" + std::to_string(c.font.size) + "/" + std::to_string(c.font.height) + "/" +
             std::to_string(c.font.colour) + "/" + std::to_string(c.font.style) + "/" + std::to_string(c.font.angle);
    out += "\n";
  }
  return out;
}

}  // namespace kelvaris::test
