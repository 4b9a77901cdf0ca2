// The message-box icon of a reader's or a stage's message.
#pragma once

#include "model/message_kind.h"
#include "platform/window_system.h"

namespace kelvaris {

constexpr MsgIcon IconOf(MessageKind kind) { return kind == MessageKind::Warning ? MsgIcon::Warning : MsgIcon::None; }

}  // namespace kelvaris
