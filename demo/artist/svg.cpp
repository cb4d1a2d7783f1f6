/*
 * Each call appends one element to a stream, so later shapes cover earlier ones. The constructor
 * leaves the root element open, and Text closes it only in the copy it returns, so painting can go
 * on afterwards.
 */
#include "demo/artist/svg.h"

#include <cmath>

namespace demo {
namespace {

std::ostream& operator<<(std::ostream& out, const Colour& colour) {
  // Takes hues from -360 up: 370 becomes 10 and -20 becomes 340.
  return out << "hsla(" << std::fmod(colour.hue + 360, 360) << ',' << colour.saturation * 100
             << "%," << colour.lightness * 100 << "%," << colour.opacity << ')';
}

}  // namespace

Svg::Svg(int width, int height) : width(width), height(height) {
  out_ << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
       << "' text-anchor='middle'>\n";
}

void Svg::Wash(Colour from, Colour to, Point end, double corner_radius) {
  // The fill finds its gradient by this id, so a second wash on the same picture needs its own.
  const int id = ++gradients_;
  out_ << "<linearGradient id='g" << id << "' x2='" << end.x << "' y2='" << end.y << "'>"
       << "<stop stop-color='" << from << "'/><stop offset='1' stop-color='" << to << "'/>"
       << "</linearGradient><rect width='100%' height='100%' rx='" << corner_radius
       << "' fill='url(#g" << id << ")'/>\n";
}

void Svg::Circle(Point centre, double radius, Colour colour) {
  out_ << "<circle cx='" << centre.x << "' cy='" << centre.y << "' r='" << radius << "' fill='"
       << colour << "'/>\n";
}

void Svg::Polygon(const std::vector<Point>& corners, Colour colour) {
  out_ << "<polygon fill='" << colour << "' points='";
  for (const Point& corner : corners) out_ << corner.x << ',' << corner.y << ' ';
  out_ << "'/>\n";
}

void Svg::Lettering(std::string_view text, Point centre, double size, Colour colour, double tilt) {
  constexpr double kBaseline = 0.36;  // Below the middle of a Chinese character, in its size.
  // SVG places text by its baseline: size 62 centred on 190 is written at 212.32. The shift comes
  // before the rotation, so a tilt turns the text about the middle of its baseline. The text isn't
  // escaped and must not hold markup characters.
  out_ << "<text font-family='WenQuanYi Micro Hei' font-weight='bold' font-size='" << size
       << "' fill='" << colour << "' transform='translate(" << centre.x << ','
       << centre.y + size * kBaseline << ") rotate(" << tilt << ")'>" << text << "</text>\n";
}

// The font turns an icon's name into the icon by a ligature.
void Svg::Icon(std::string_view name, Point centre, double size, Colour colour) {
  // Half the size below the centre: an icon of 124 centred on 88 has its baseline at 150.
  out_ << "<text font-family='Material Icons' font-size='" << size << "' fill='" << colour
       << "' x='" << centre.x << "' y='" << centre.y + size / 2 << "'>" << name << "</text>\n";
}

}  // namespace demo
