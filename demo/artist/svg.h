// Just enough of SVG to paint the demo's pictures.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

/// Hue in degrees, the rest from 0 to 1.
struct Colour {
  double hue = 0;
  double saturation = 0;
  double lightness = 0;
  double opacity = 1;
};

constexpr Colour White(double opacity = 1) { return {0, 0, 1, opacity}; }
constexpr Colour Black(double opacity = 1) { return {0, 0, 0, opacity}; }

struct Point {
  double x = 0;
  double y = 0;
};

class Svg {
 public:
  Svg(int width, int height);

  /// Covers the picture with a gradient that runs from the top left to `end` (1, 1 is the corner).
  void Wash(Colour from, Colour to, Point end = {0, 1}, double corner_radius = 0);
  void Circle(Point centre, double radius, Colour colour);
  void Polygon(const std::vector<Point>& corners, Colour colour);
  void Lettering(std::string_view text, Point centre, double size, Colour colour, double tilt = 0);
  void Icon(std::string_view name, Point centre, double size, Colour colour);

  std::string Text() const { return out_.str() + "</svg>\n"; }

  const int width;
  const int height;

 private:
  std::ostringstream out_;
  int gradients_ = 0;
};

}  // namespace demo
