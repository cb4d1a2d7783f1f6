#include "client/ui/kinetic_scroller.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/message_loop.h"

namespace vemla {

void KineticScroller::SetExtents(int content, int view) {
  scrollable_ = content > view;
  if (scrollable_) {
    maximum_ = content - view;
  } else {
    offset_ = 0;
  }
}

void KineticScroller::Press(const platform::PenEvent& pen) {
  StopFling();
  ClearPen();
  if (!scrollable_) return;
  pressed_ = true;
  down_ = last_ = pen.point;
  down_time_ = pen.time;
  gesture_ = Gesture::Undecided;
  velocity_ = 0;
}

bool KineticScroller::Follow(const platform::PenEvent& pen, bool inside) {
  gesture_ = NextGesture(gesture_, Along(down_) - Along(pen.point), pen.time - down_time_);
  if (!inside) {
    StartFling(pen);
    return false;
  }
  // No clamping: the content may be pulled past either end.
  offset_ += Along(last_) - Along(pen.point);
  client_.OnScrolled();
  last_ = pen.point;
  return true;
}

KineticScroller::Release KineticScroller::Lift(const platform::PenEvent& pen) {
  if (!pressed_) return Release::NotPressed;
  if (gesture_ == Gesture::Drag) {
    StartFling(pen);
    return Release::Fling;
  }
  ClearPen();
  return Release::Tap;
}

void KineticScroller::ClearPen() {
  pressed_ = false;
  down_ = last_ = {};
  down_time_ = {};
  gesture_ = Gesture::Undecided;
  velocity_ = 0;
}

void KineticScroller::StartFling(const platform::PenEvent& pen) {
  // Pulled past an end, the content always springs back, at a pixel a step at least, however short
  // the pull or the gesture; only a fling needs the gesture's time, and has no speed without it.
  const auto elapsed = (pen.time - down_time_).count();
  int speed = 0;
  if (offset_ < 0) {
    speed = std::min(-1, options_.snap_back_from_start ? offset_ * kSpeedFactor / kPullBackDivisor
                                                       : offset_ / kPullBackDivisor);
  } else if (offset_ > maximum_) {
    speed = std::max(1, (offset_ - maximum_) / kPullBackDivisor);
    client_.OnReleasedPastEnd();
  } else if (elapsed != 0) {
    speed = static_cast<int>((Along(pen.point) - Along(down_)) * kSpeedFactor / elapsed);
  }
  ClearPen();
  velocity_ = speed;
  if (velocity_ == 0) {
    client_.OnSettled();
    return;
  }
  animation_.Start([this](const std::stop_token& stop) {
    auto due = std::chrono::steady_clock::now();
    bool moving_on = true;
    while (moving_on) {
      // The state belongs to the UI thread, which runs the step while this thread waits.
      platform::RunOnUiThread([&] { moving_on = !stop.stop_requested() && Step(); });
      // Steps that come late are not made up for in a burst.
      due = std::max(due + kFrame, std::chrono::steady_clock::now());
      if (moving_on && !platform::SleepUntil(due, stop)) return;
    }
  });
}

bool KineticScroller::Step() {
  int& v = velocity_;
  if (offset_ < 0) {
    offset_ -= v;
    if (offset_ > 0) offset_ = 0;
    // Under the spring speed the two adjustments cancel, so the return is steady.
    if (std::abs(v) < kSpringSpeed) v -= 1;
  } else if (offset_ > maximum_) {
    offset_ -= v;
    if (offset_ < maximum_) offset_ = maximum_;
    if (v < kSpringSpeed) v += 1;
  } else {
    offset_ -= v;
    if (offset_ < 0) offset_ = 0;
    if (offset_ > maximum_) offset_ = maximum_;
  }
  // The layout may change the maximum that the next step reads.
  client_.OnScrolled();
  v += v < 0 ? 1 : -1;
  if (v == 0 || offset_ == 0 || offset_ == maximum_) {
    client_.OnSettled();
    return false;
  }
  return true;
}

void KineticScroller::Reset() {
  StopFling();
  ClearPen();
  scrollable_ = false;
  offset_ = 0;
  maximum_ = 0;
}

}  // namespace vemla
