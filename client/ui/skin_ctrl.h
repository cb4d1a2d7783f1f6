// The base of everything that the client draws itself: a rectangle of a host window, with an id, a
// state and a visibility, that paints into a canvas and answers the pen. Pages and popup panels
// are elements too, and so are the rows of the lists.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/geometry.h"
#include "platform/core/message.h"
#include "platform/gui/canvas.h"
#include "platform/gui/window.h"

namespace vemla {

using platform::Canvas;
using platform::Color;
using platform::PenEvent;
using platform::Point;
using platform::Rect;
using platform::Size;

/// The colour of a 0x00BBGGRR value, the order in which the toolkit's colours are written down.
constexpr Color ColorRef(std::uint32_t bbggrr) {
  return platform::Rgb((bbggrr & 0xFF) << 16 | (bbggrr & 0xFF00) | (bbggrr >> 16 & 0xFF));
}

/// Part `index` of `count` equal columns of the rectangle, left to right; the remainder at the
/// right belongs to none.
constexpr Rect EqualShare(const Rect& whole, std::size_t index, std::size_t count) {
  const int width = whole.width() / static_cast<int>(count);
  const int left = whole.left + static_cast<int>(index) * width;
  return {left, whole.top, left + width, whole.bottom};
}

/// `Selected` is also pressed, checked and current.
enum class ElementState { Normal = 0, Selected = 1, Disabled = 2 };

class CSkinCtrl {
 public:
  CSkinCtrl() = default;
  CSkinCtrl(const CSkinCtrl&) = delete;
  CSkinCtrl& operator=(const CSkinCtrl&) = delete;
  virtual ~CSkinCtrl() = default;

  /// Stores the window that the element draws into and reports to. Answers 1.
  virtual int Create(platform::Window& host);
  /// Frees what the element holds and returns it to its constructed state: no host, an empty
  /// rectangle, id 0, state Normal, visible.
  virtual void Release();
  /// Sees every message of the host before the host handles it. Answers 1.
  virtual int PreTranslate(const platform::Message&) { return 1; }

  // In the host's coordinates. Only the pen down tells an element that the pen is on it.
  virtual void OnPenDown(const PenEvent&) {}
  virtual void OnPenMove(const PenEvent&) {}
  virtual void OnPenUp(const PenEvent&) {}

  /// Paints over what the canvas shows under the rectangle.
  virtual void Draw(Canvas&) {}
  /// Places the children, or works out the geometry, from the rectangle.
  virtual void Layout() {}
  /// Copies the rectangle, then lays the element out.
  void SetRect(const Rect& rect);
  /// Has the host paint the rectangle again before it serves the next input.
  virtual void Redraw();

  const Rect& GetRect() const { return rect_; }
  /// The left and top edges are inside, the right and bottom edges are not.
  bool HitTest(Point point) const { return rect_.Contains(point); }
  void SetId(int id) { id_ = id; }
  int GetId() const { return id_; }
  /// Stored; nothing is drawn.
  void SetState(ElementState state) { state_ = state; }
  ElementState GetState() const { return state_; }
  bool IsDisabled() const { return state_ == ElementState::Disabled; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool IsVisible() const { return visible_; }
  platform::Window* host() const { return host_; }

 protected:
  /// The reset that Release does; for elements whose Release keeps their place.
  void ResetElement();

  /// Expires when the element is released or destroyed: how it finds out, after a modal dialog or
  /// a sent message, whether there is still something to go back to.
  std::weak_ptr<void> Watch() const { return presence_; }

  // To the host window. The handler of a sent message may destroy this element, so a send is
  // always the last thing that an element does.
  void Post(platform::MessageId id, int value = 0, platform::Payload payload = {}) const;
  void Send(platform::MessageId id, int value = 0, platform::Payload payload = {}) const;

 private:
  platform::Window* host_ = nullptr;
  Rect rect_;
  int id_ = 0;
  ElementState state_ = ElementState::Normal;
  bool visible_ = true;
  std::shared_ptr<char> presence_ = std::make_shared<char>();
};

}  // namespace vemla
