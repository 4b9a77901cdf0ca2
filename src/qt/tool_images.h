// The tool bar's pictures: 22 vector drawings (resources/icons/toolNN.svg),
// each rendered in three variants (normal, hot under the mouse, disabled)
// at the screen's pixel ratio so that they stay sharp at any scale.
#pragma once

#include <QIcon>
#include <QImage>

namespace kelvaris::qt {

constexpr int kToolImageCount = 22;
constexpr int kToolImageWidth = 32;
constexpr int kToolImageHeight = 26;

enum class ToolVariant { Normal, Hot, Disabled };

// Picture `index` (0..21) in one variant, `scale` device pixels per pixel;
// a null image for an index outside the list.
QImage ToolImage(int index, ToolVariant variant, qreal scale);

// The three variants of picture `index` as an icon (Normal, Active and
// Disabled modes), rendered at 1x, 2x and the primary screen's ratio.
QIcon ToolIcon(int index);

}  // namespace kelvaris::qt
