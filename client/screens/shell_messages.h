// The messages that the main dialog posts to itself.
#pragma once

#include "platform/core/message.h"

namespace vemla {

/// Value 1 for an optional upgrade, 0 for a mandatory one.
inline constexpr platform::MessageId WM_START_UPGRADE = 0xA020;
/// A mandatory upgrade was refused.
inline constexpr platform::MessageId WM_EXIT_CLIENT = 0xA021;

}  // namespace vemla
