// A surface to draw on, on the UI thread. Whatever is drawn is blended over what is there.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/geometry.h"
#include "platform/gui/color.h"
#include "platform/gui/font.h"
#include "platform/gui/image.h"

namespace platform {

enum class Align { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextFormat {
  Align align = Align::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool ellipsis = false;  ///< A line that is too wide ends in "…".
};

struct TextStyle {
  Font font;
  Color color = kWhite;
  TextFormat format;
};

/// Borrowed opaque pixels, each 0xFFRRGGBB.
struct PixelView {
  const std::uint32_t* pixels;
  Size size;
  int stride;  ///< Pixels from the start of one row to the next.
};

class Canvas {
 public:
  /// An opaque ground makes an opaque canvas, whose picture is the quickest to draw.
  explicit Canvas(Size size, Color ground = kTransparent);
  Canvas(Canvas&&) noexcept;
  Canvas& operator=(Canvas&&) noexcept;
  ~Canvas();

  /// The part that drawing can change, in the current coordinates. Skip what lies outside.
  Rect visible() const;

  void Fill(const Rect& area, Color color);
  /// The border lies inside the area.
  void FillRounded(const Rect& area, int radius, Color fill, Color border = kTransparent,
                   int border_width = 0);

  void Draw(const Image& image, Point at);
  /// Stretched to fill the area.
  void Draw(const Image& image, const Rect& area);
  void Draw(const PixelView& picture, Point at);
  /// `part` of another canvas, stretched to fill the area. The source's current clip and origin
  /// don't apply to it.
  void Draw(const Canvas& source, const Rect& part, const Rect& area);

  /// Clipped to the area. Lines end only where the text has a line feed.
  void DrawText(std::u16string_view text, const Rect& area, const TextStyle& style);

  /// A copy of what has been drawn.
  Image ToImage() const;

  /// While this lives, drawing is confined to `clip`, and (0, 0) stands for `origin`; both are
  /// given in the coordinates in force before.
  class Scope {
   public:
    Scope(Canvas& canvas, const Rect& clip, Point origin = {});
    Scope(const Scope&) = delete;
    ~Scope();

   private:
    Canvas& canvas_;
    Rect outer_visible_;
  };

 private:
  friend struct QtBridge;
  struct Surface;

  std::unique_ptr<Surface> surface_;
};

}  // namespace platform
