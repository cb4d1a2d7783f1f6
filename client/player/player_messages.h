// What the player's sliders tell the player dialog, and what the engine's threads post to it.
#pragma once

#include "platform/core/message.h"

namespace vemla {

/// From the engine: the value is the event.
inline constexpr platform::MessageId WM_PLAYER_NOTIFY = 0xB000;
/// From the engine: the value is the error's number, the payload its text.
inline constexpr platform::MessageId WM_PLAYER_ERROR = 0xB001;
// The value is the slider's id, the detail its position.
inline constexpr platform::MessageId WM_TUMBLER_PRESSED = 0xB002;
inline constexpr platform::MessageId WM_TUMBLER_RELEASED = 0xB003;

}  // namespace vemla
