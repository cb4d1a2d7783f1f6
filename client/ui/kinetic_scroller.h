// How every scrolling control of the toolkit moves: the content follows the pen while it is
// dragged, keeps moving after the pen is lifted with the speed of the gesture, slowing by a pixel
// per step, and springs back when it was pulled past an end. A thread paces the animation at one
// step per frame and hands each step to the UI thread, which alone touches the state.
#pragma once

#include <chrono>

#include "client/ui/pen_gesture.h"
#include "platform/core/worker.h"
#include "platform/gui/window.h"

namespace vemla {

enum class ScrollAxis { Vertical, Horizontal };

/// How the scrolling control hears of its content's movement. Called on the UI thread.
class ScrollClient {
 public:
  /// The offset has changed: lay out and redraw.
  virtual void OnScrolled() = 0;
  /// The content has come to rest by itself: a release that started no motion, or the end of
  /// a fling that was not stopped.
  virtual void OnSettled() {}
  /// Let go of while pulled past the end, before the motion starts.
  virtual void OnReleasedPastEnd() {}

 protected:
  ~ScrollClient() = default;
};

class KineticScroller {
 public:
  enum class Release { NotPressed, Tap, Fling };

  /// A drag's speed in pixels per step is its distance times this, over its milliseconds.
  static constexpr int kSpeedFactor = 40;
  /// Pulled past an end, the first step back is this fraction of the pull.
  static constexpr int kPullBackDivisor = 10;
  /// Below this speed the content returns to an end at a constant speed.
  static constexpr int kSpringSpeed = 5;
  static constexpr std::chrono::nanoseconds kFrame{1'000'000'000 / 60};

  struct Options {
    ScrollAxis axis = ScrollAxis::Vertical;
    /// Content pulled past its start snaps back at once: the first step is four times the pull.
    bool snap_back_from_start = false;
  };

  KineticScroller(ScrollClient& client, Options options) : client_(client), options_(options) {}
  KineticScroller(const KineticScroller&) = delete;
  KineticScroller& operator=(const KineticScroller&) = delete;
  ~KineticScroller() { StopFling(); }

  /// From the layout: whether the content is longer than the view, and by how much. Content that
  /// fits returns to its start.
  void SetExtents(int content, int view);
  bool scrollable() const { return scrollable_; }
  int offset() const { return offset_; }
  int maximum() const { return maximum_; }
  /// Kept as it is, even past an end, until the next release springs it back.
  void SetOffset(int offset) { offset_ = offset; }
  ScrollAxis axis() const { return options_.axis; }
  int Along(platform::Point point) const {
    return options_.axis == ScrollAxis::Vertical ? point.y : point.x;
  }

  /// Stops the motion; on content that doesn't fit, starts following the pen.
  void Press(const platform::PenEvent& pen);
  bool pressed() const { return pressed_; }
  Gesture gesture() const { return gesture_; }
  /// While pressed on scrollable content: inside the view the content follows the pen, and
  /// returns true; outside, the motion starts from that point and the gesture is over.
  bool Follow(const platform::PenEvent& pen, bool inside);
  /// Starts the motion after a drag; a tap or a hold comes back as Tap. The gesture is over.
  Release Lift(const platform::PenEvent& pen);
  /// Forgets the pen, as though it had not come down.
  void ClearPen();
  /// From the speed and the point of release; past an end, back toward it.
  void StartFling(const platform::PenEvent& pen);
  /// Returns once the motion is over; nothing of it runs afterwards.
  void StopFling() { animation_.Stop(); }
  bool flinging() const { return animation_.running(); }
  int velocity() const { return velocity_; }

  /// Forgets the pen, the extents and the offset.
  void Reset();

 private:
  /// One step of the motion; false when it has come to rest.
  bool Step();

  ScrollClient& client_;
  Options options_;

  bool pressed_ = false;
  platform::Point down_;
  platform::Point last_;
  std::chrono::milliseconds down_time_{};
  Gesture gesture_ = Gesture::Undecided;
  int velocity_ = 0;

  bool scrollable_ = false;
  int offset_ = 0;
  int maximum_ = 0;

  platform::Worker animation_;
};

}  // namespace vemla
