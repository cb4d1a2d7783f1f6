// Points, sizes and rectangles in pixels, and the measures of the device's screen.
#pragma once

#include <algorithm>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;

  friend constexpr bool operator==(Point, Point) = default;
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Point operator-(Point a) { return {-a.x, -a.y}; }
};

struct Size {
  int width = 0;
  int height = 0;

  friend constexpr bool operator==(Size, Size) = default;
};

/// The left and top edges belong to it, the right and bottom edges don't.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect At(Point origin, Size size) {
    return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
  }

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr Point origin() const { return {left, top}; }
  constexpr Point center() const { return {left + width() / 2, top + height() / 2}; }
  constexpr bool empty() const { return right <= left || bottom <= top; }

  constexpr bool Contains(Point point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  constexpr bool Contains(const Rect& other) const { return Intersection(other) == other; }
  constexpr bool Overlaps(const Rect& other) const { return !Intersection(other).empty(); }

  constexpr Rect Moved(Point by) const { return At(origin() + by, size()); }
  constexpr Rect Inset(int dx, int dy) const {
    return {left + dx, top + dy, right - dx, bottom - dy};
  }
  /// A rectangle of that size in the middle of this one.
  constexpr Rect Centered(Size inner) const {
    return At({left + (width() - inner.width) / 2, top + (height() - inner.height) / 2}, inner);
  }
  constexpr Rect Intersection(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  /// The smallest rectangle that holds both.
  constexpr Rect Union(const Rect& other) const {
    if (empty() || other.empty()) return empty() ? other : *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Size kUprightScreen = {480, 800};
inline constexpr int kTitleBarHeight = 52;

}  // namespace platform
