// How a pen that went down on a control is moving: the one rule by which the scrolling controls
// and the edit box tell a tap and a hold from a drag.
#pragma once

#include <chrono>
#include <cstdlib>

namespace vemla {

enum class Gesture {
  Undecided = 0,
  Held = 1,  ///< 500 ms or more without moving 5 pixels.
  Drag = 2,  ///< Moved 5 pixels or more; final.
  Tap = 3,
};

inline constexpr int kDragDistance = 5;
inline constexpr std::chrono::milliseconds kHoldTime{500};

/// What the gesture has become at a move `distance` pixels from the pen's down point, `held` after
/// it went down. Decided anew at every move until it is a drag.
constexpr Gesture NextGesture(Gesture gesture, int distance, std::chrono::milliseconds held) {
  if (gesture == Gesture::Drag || std::abs(distance) >= kDragDistance) return Gesture::Drag;
  return held < kHoldTime ? Gesture::Tap : Gesture::Held;
}

}  // namespace vemla
