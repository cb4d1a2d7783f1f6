/*
 * Draws into an image in memory through one painter that stays open as long as the surface lives.
 * Calls that take a target area return early when it misses the visible rectangle. Scope narrows
 * that rectangle together with the painter's clip and origin and puts them back when it ends, so
 * nested scopes must end in reverse order. The result leaves through QtBridge::Pixels, by
 * reference, or through ToImage, as a copy.
 */
#include "platform/gui/canvas.h"

#include <QPainter>

#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

QImage MakeGround(Size size, Color ground) {
  // An opaque colour is unchanged by WithAlpha(0xFF): 0xFF102030 compares equal, 0x80102030
  // doesn't.
  const bool opaque = ground == ground.WithAlpha(0xFF);
  // A painter can't open on an empty image, so a 0 by 0 canvas still gets one pixel, while its
  // visible rectangle keeps the size asked for.
  QImage pixels(ToQt(size).expandedTo({1, 1}),
                opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  pixels.fill(ToQt(ground));
  return pixels;
}

/// Both kinds of alignment count start, middle and end as 0, 1 and 2.
template <class Alignment>
int Offset(Alignment alignment, int spare) {
  // A spare of 30 gives 0, 15 or 30. A negative spare, from text larger than its area, makes
  // centred text stick out on both sides.
  return spare * static_cast<int>(alignment) / 2;
}

}  // namespace

struct Canvas::Surface {
  Surface(Size size, Color ground)
      : pixels(MakeGround(size, ground)), painter(&pixels), visible(Rect::At({}, size)) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  }

  // Declared before the painter, which opens on it: the image must be made first and destroyed
  // last.
  QImage pixels;
  QPainter painter;
  Rect visible;
};

const QImage& QtBridge::Pixels(const Canvas& canvas) { return canvas.surface_->pixels; }

Canvas::Canvas(Size size, Color ground) : surface_(std::make_unique<Surface>(size, ground)) {}
// Defaulted here, where Surface is complete. The surface stays at its heap address when a canvas
// is moved, so the painter's pointer to the image holds.
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;
Canvas::~Canvas() = default;

Rect Canvas::visible() const { return surface_->visible; }

void Canvas::Fill(const Rect& area, Color color) {
  if (area.Overlaps(visible())) surface_->painter.fillRect(ToQt(area), ToQt(color));
}

void Canvas::FillRounded(const Rect& area, int radius, Color fill, Color border, int border_width) {
  if (!area.Overlaps(visible())) return;
  QPainter& painter = surface_->painter;
  painter.setBrush(ToQt(fill));
  painter.setPen(border_width > 0 ? QPen(ToQt(border), border_width) : QPen(Qt::NoPen));
  // A pen straddles its outline, half its width on either side. A border of 3 moves the outline in
  // by 1.5, and its outer edge then meets the area's.
  const double inset = border_width / 2.0;
  painter.drawRoundedRect(QRectF(ToQt(area)).adjusted(inset, inset, -inset, -inset), radius,
                          radius);
}

void Canvas::Draw(const Image& image, Point at) { Draw(image, Rect::At(at, image.size())); }

void Canvas::Draw(const Image& image, const Rect& area) {
  if (area.Overlaps(visible())) surface_->painter.drawImage(ToQt(area), QtBridge::Pixels(image));
}

void Canvas::Draw(const PixelView& picture, Point at) {
  // The QImage wraps the borrowed pixels without copying them. Qt counts a row in bytes: a stride
  // of 100 pixels becomes 400.
  surface_->painter.drawImage(
      ToQt(at),
      QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.size.width,
             picture.size.height, picture.stride * sizeof *picture.pixels, QImage::Format_RGB32));
}

void Canvas::Draw(const Canvas& source, const Rect& part, const Rect& area) {
  if (!area.Overlaps(visible())) return;
  QPainter& painter = surface_->painter;
  // A copy at its own size needs no filtering, and the filtered path blends many times slower.
  const bool scaled = part.size() != area.size();
  if (!scaled) painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(ToQt(area), source.surface_->pixels, ToQt(part));
  if (!scaled) painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void Canvas::DrawText(std::u16string_view text, const Rect& area, const TextStyle& style) {
  if (text.empty() || !area.Overlaps(visible())) return;
  // Confines the text and, as it saves the painter's whole state, also undoes the font and pen set
  // below.
  const Scope clip(*this, area);
  const QFont font = ToQt(style.font);
  const QFontMetricsF metrics(font);
  QPainter& painter = surface_->painter;
  painter.setFont(font);
  painter.setPen(ToQt(style.color));

  // Dropping carriage returns makes "\r\n" a single break. A line feed at the end adds an empty
  // line, which counts in the height.
  const QStringList lines = ToQt(text).remove(u'\r').split(u'\n');
  const int text_height = static_cast<int>(lines.size()) * style.font.height;
  // Two lines of height 20 in an area 100 high leave 60 spare, so middle alignment starts 30 below
  // the top.
  int top = area.top + Offset(style.format.vertical, area.height() - text_height);
  for (QString line : lines) {
    if (style.format.ellipsis) line = metrics.elidedText(line, Qt::ElideRight, area.width());
    // Rounded up, so that a right-aligned line doesn't lose a fraction of a pixel at the clip's
    // edge.
    const int spare = area.width() - qCeil(metrics.horizontalAdvance(line));
    painter.drawText(area.left + Offset(style.format.align, spare), top + Baseline(style.font),
                     line);
    top += style.font.height;
  }
}

Image Canvas::ToImage() const { return QtBridge::Wrap(surface_->pixels.copy()); }

Canvas::Scope::Scope(Canvas& canvas, const Rect& clip, Point origin)
    : canvas_(canvas), outer_visible_(canvas.visible()) {
  const Rect shared = clip.Intersection(outer_visible_);
  Surface& surface = *canvas_.surface_;
  // A clip at (10, 10) with its origin there too becomes visible at (0, 0). The painter is moved
  // before it is clipped, because setClipRect reads the new coordinates. It also replaces the
  // outer clip, hence the intersection taken above.
  surface.visible = shared.empty() ? Rect() : shared.Moved(-origin);
  surface.painter.save();
  surface.painter.translate(ToQt(origin));
  surface.painter.setClipRect(ToQt(surface.visible));
}

Canvas::Scope::~Scope() {
  canvas_.surface_->painter.restore();
  canvas_.surface_->visible = outer_visible_;
}

}  // namespace platform
