/*
 * Paints each picture as a stack of SVG shapes, from the back to the front. Stills take a hue from
 * their number, and thumbnails also a scenery; clips take their colours from a table of daylights.
 * Positions come from dice seeded with the same number, so that a picture keeps its shapes from
 * one run to the next. The four layers of a clip are separate pictures whose heights must agree
 * with the places where the animation lays them.
 */
#include "demo/artist/pictures.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <random>

namespace demo {
namespace {

constexpr int kClipWidth = 640;
constexpr int kClipHeight = 360;

class Dice {
 public:
  explicit Dice(size_t seed) : random_(seed) {}
  // The product is already a double when it is divided, so no fraction is lost; both ends can
  // occur. Every call advances the generator, so an extra throw changes all that follow in the
  // picture.
  double Between(double low, double high) {
    return low + (high - low) * random_() / std::mt19937::max();
  }

 private:
  std::mt19937 random_;
};

/// Steps by the golden ratio, so that neighbours in a list differ most. The yellows and greens,
/// on which white lettering fades, are left out.
double HueOf(size_t number) { return 150 + 220 * std::fmod(0.25 + std::numbers::phi * number, 1); }

/// Fills the picture below a line that swings about `level`.
void Ridge(Svg& svg, Dice& dice, double level, double swing, double wavelength, Colour colour) {
  const double phase = dice.Between(0, 2 * std::numbers::pi);
  // Starts with the two bottom corners, right then left, so that the line can follow from left to
  // right and the polygon closes down the right side.
  std::vector<Point> line = {{1.0 * svg.width, 1.0 * svg.height}, {0, 1.0 * svg.height}};
  // The widths in use, 320 and 1280, are multiples of 4, so the last point lies exactly on the
  // right edge.
  for (double x = 0; x <= svg.width; x += 4) {
    const double angle = 2 * std::numbers::pi * x / wavelength + phase;
    // The weights add up to 1, which keeps the line within `swing` of `level`. The factor 2.3
    // makes neighbouring waves differ.
    line.push_back({x, level + swing * (0.7 * std::sin(angle) + 0.3 * std::sin(2.3 * angle))});
  }
  svg.Polygon(line, colour);
}

void Sun(Svg& svg, Point centre, double radius) {
  // The halos overlap, so the glow is denser near the disc: 0.16 outside, about 0.29 inside.
  for (const double halo : {2.2, 1.5}) svg.Circle(centre, radius * halo, {48, 1, 0.9, 0.16});
  svg.Circle(centre, radius, {48, 1, 0.92});
}

void Hills(Svg& svg, Dice& dice, double hue) {
  Sun(svg, {dice.Between(220, 280), dice.Between(45, 75)}, 22);
  for (int i = 0; i < 3; ++i) {
    // Each ridge is lower, flatter and darker than the one behind it: levels 135, 167, 199 and
    // lightness 0.42, 0.31, 0.2.
    Ridge(svg, dice, 135 + 32 * i, 26 - 5 * i, 230 + 60 * i, {hue, 0.5, 0.42 - 0.11 * i});
  }
}

void Bubbles(Svg& svg, Dice& dice, double hue) {
  for (int i = 0; i < 16; ++i) {
    svg.Circle({dice.Between(0, svg.width), dice.Between(0, svg.height)}, dice.Between(10, 60),
               {hue + dice.Between(0, 70), 0.9, 0.8, 0.18});
  }
}

void Rays(Svg& svg, Dice& dice, double) {
  constexpr int kRays = 12;
  const double turn = dice.Between(0, 1);
  // Also where PaintThumbnail puts the icon, so the rays seem to come from it.
  const Point centre{84, 88};
  const auto tip = [&](double ray) {
    const double angle = 2 * std::numbers::pi * (ray + turn) / kRays;
    return Point{centre.x + 400 * std::cos(angle), centre.y + 400 * std::sin(angle)};
  };
  // A ray fills half of its 30 degrees and leaves the other half open. Its length of 400 carries
  // it past the farthest corner, some 281 away.
  for (int i = 0; i < kRays; ++i) svg.Polygon({centre, tip(i), tip(i + 0.5)}, White(0.13));
}

void Skyline(Svg& svg, Dice& dice, double hue) {
  Sun(svg, {dice.Between(210, 280), 60}, 18);
  for (int row = 0; row < 2; ++row) {
    // Starts outside the left edge and goes on until a house reaches the right one, with gaps of 2
    // between. The second row stands 50 lower and darker, in front.
    for (double left = -10; left < svg.width;) {
      const double right = left + dice.Between(22, 44);
      const double top = dice.Between(105, 160) + 50 * row;
      svg.Polygon({{left, top}, {right, top}, {right, 240}, {left, 240}},
                  {hue, 0.5, 0.36 - 0.16 * row});
      left = right + 2;
    }
  }
}

void Waves(Svg& svg, Dice& dice, double hue) {
  for (int i = 0; i < 5; ++i) {
    Ridge(svg, dice, 110 + 26 * i, 9, 150, {hue + 8 * i, 0.7, 0.5 - 0.06 * i, 0.75});
  }
}

constexpr void (*kSceneries[])(Svg&, Dice&, double hue) = {Hills, Rays, Waves, Bubbles, Skyline};

struct Daylight {
  Colour zenith;
  Colour horizon;
  Colour land;
  Colour water;
  Point sun;
  int stars = 0;
};

// In the order of kClips. A clip without an entry would compile and come out black, with its sun
// in the top left corner.
constexpr Daylight kDaylight[std::size(kClips)] = {
    {{222, 0.55, 0.5}, {24, 1, 0.76}, {250, 0.28, 0.52}, {215, 0.5, 0.5}, {450, 150}},
    {{205, 0.85, 0.55}, {185, 0.7, 0.86}, {160, 0.4, 0.5}, {188, 0.62, 0.5}, {520, 70}},
    {{275, 0.45, 0.34}, {20, 1, 0.6}, {325, 0.38, 0.4}, {290, 0.36, 0.4}, {400, 165}},
    {{232, 0.6, 0.1}, {215, 0.55, 0.38}, {222, 0.45, 0.3}, {218, 0.55, 0.3}, {490, 80}, 70},
};

Colour Darken(Colour colour, double by) {
  colour.lightness *= 1 - by;
  return colour;
}

}  // namespace

Svg PaintThumbnail(const Subject& subject, size_t number) {
  Svg svg(320, 240);
  Dice dice(number);
  // Number 0 gives 205 and number 1 about 341. The result can reach 370, and more is added below;
  // the SVG writer brings it back into the circle.
  const double hue = HueOf(number);
  svg.Wash({hue, 0.56, 0.38}, {hue + 40, 0.78, 0.64}, {0.5, 1});
  kSceneries[number % std::size(kSceneries)](svg, dice, hue);
  // Darkens the picture towards the bottom, where the white lettering needs the contrast.
  svg.Wash(Black(0), Black(0.25));
  // The shadow, 3 to the right and 4 down, has to be drawn before the white icon; the lettering
  // does the same.
  svg.Icon(subject.icon, {87, 92}, 124, Black(0.22));
  svg.Icon(subject.icon, {84, 88}, 124, White());
  svg.Lettering(subject.lettering, {210, 193}, 62, Black(0.4));
  svg.Lettering(subject.lettering, {207, 190}, 62, White());
  return svg;
}

Svg PaintChannelIcon(const Subject& subject, size_t number) {
  Svg svg(300, 140);
  const double hue = HueOf(number);
  // The rounded corners leave the outside transparent, which is why this series is saved as PNG.
  svg.Wash({hue, 0.58, 0.38}, {hue + 28, 0.66, 0.52}, {1, 1}, 22);
  svg.Circle({72, 70}, 50, White(0.2));
  svg.Icon(subject.icon, {72, 70}, 68, White());
  svg.Lettering(subject.lettering, {207, 70}, 60, White());
  return svg;
}

Svg PaintPortrait(const Subject& subject, size_t number) {
  Svg svg(200, 200);
  // One further than the thumbnail of the same number, so the two differ in hue.
  const double hue = HueOf(number + 1);
  svg.Wash({hue + 30, 0.7, 0.58}, {hue, 0.6, 0.36}, {1, 1});
  svg.Icon(subject.icon, {150, 150}, 150, White(0.16));
  svg.Lettering(subject.lettering, {100, 100}, 108, White());
  return svg;
}

Svg PaintSky(size_t clip) {
  const Daylight& light = kDaylight[clip];
  Svg svg(kClipWidth, kClipHeight);
  Dice dice(clip);
  svg.Wash(light.zenith, light.horizon, {0, 0.6});
  for (int i = 0; i < light.stars; ++i) {
    svg.Circle({dice.Between(0, kClipWidth), dice.Between(0, 190)}, dice.Between(0.6, 1.6),
               White(0.8));
  }
  Sun(svg, light.sun, 32);
  svg.Lettering(kClips[clip].lettering, {150, 74}, 44, White(0.95));
  return svg;
}

Svg PaintHills(size_t clip) {
  const Daylight& light = kDaylight[clip];
  // The 640 spare pixels last for about 640 frames at the hills' speed. The water, as wide but
  // faster, uses them up in about 400; after that the right edge would show.
  Svg svg(2 * kClipWidth, kClipHeight);
  Dice dice(clip);
  for (int i = 0; i < 3; ++i) {
    Ridge(svg, dice, 190 + 24 * i, 38 - 9 * i, 260 + 70 * i, Darken(light.land, 0.22 * i));
  }
  // An almost flat ridge serves as the far water, from 266 down. The strip of PaintWater covers
  // only the lowest 70 pixels, from 290.
  Ridge(svg, dice, 266, 1, 90, light.water);
  return svg;
}

Svg PaintBoat(size_t clip) {
  Svg svg(160, 140);
  const Colour wood{18, 0.55, 0.2};
  svg.Polygon({{78, 4}, {82, 4}, {82, 112}, {78, 112}}, wood);
  svg.Polygon({{74, 10}, {74, 100}, {18, 100}}, {28.0 - 6 * clip, 0.95, 0.6});
  svg.Polygon({{86, 26}, {136, 100}, {86, 100}}, {40, 0.9, 0.93});
  // The boat is laid at about y = 172, which puts the bottom of the hull near 310. The water in
  // front starts around 298 and hides it.
  svg.Polygon({{4, 106}, {156, 104}, {128, 138}, {28, 138}}, wood);
  svg.Lettering("栗", {55, 80}, 22, White());
  return svg;
}

Svg PaintWater(size_t clip) {
  Svg svg(2 * kClipWidth, 70);
  Dice dice(clip);
  for (int i = 0; i < 3; ++i) {
    // Even the first wave is 14% darker than the far water, so it stands out against it.
    Ridge(svg, dice, 8 + 21 * i, 5, 120 + 30 * i, Darken(kDaylight[clip].water, 0.14 * (i + 1)));
  }
  return svg;
}

}  // namespace demo
