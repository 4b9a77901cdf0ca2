// What kind of message a reader or a stage hands its caller: a plain
// notice, or a warning that the window marks with the warning sign.
#pragma once

namespace kelvaris {

enum class MessageKind { Plain, Warning };

}  // namespace kelvaris
