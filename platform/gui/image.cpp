/*
 * Decodes PNG and JPEG data into shared pixels that don't change afterwards. Decode checks the
 * leading bytes and the declared size before it reads any pixels. Pictures are made by
 * QtBridge::Wrap, which settles their pixel format, and read through QtBridge::Pixels, which gives
 * an empty QImage for no picture, so most readers need no null check.
 */
#include "platform/gui/image.h"

#include <QBuffer>
#include <cstdint>
#include <limits>

#include <QImageReader>

#include "platform/core/file.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

// Pictures come from the network, and a few bytes can declare a huge one: 49 KB of PNG can hold
// 64 MB of pixels.
constexpr int kLargestSide = 8192;
// That is 16,777,216 pixels, or 64 MB at four bytes each. A picture of 8192 by 2048 just passes;
// 8192 by 4096 passes the limit on sides but fails this one.
constexpr std::int64_t kMostPixels = 4096 * 4096;

/// Told by content, so that Qt's other decoders never see what a server sent.
const char* FormatOf(ByteView bytes) {
  if (AsChars(bytes).starts_with("\x89PNG")) return "png";
  if (AsChars(bytes).starts_with("\xFF\xD8")) return "jpeg";
  return nullptr;
}

}  // namespace

struct Image::Pixels {
  QImage image;
};

Image QtBridge::Wrap(QImage pixels) {
  Image image;
  if (pixels.isNull()) return image;
  // These are the formats that canvases use, so drawing needs no conversion each time.
  pixels.convertTo(pixels.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
  image.pixels_ = std::make_shared<Image::Pixels>(Image::Pixels{std::move(pixels)});
  return image;
}

const QImage& QtBridge::Pixels(const Image& image) {
  // Static, so that the reference returned for no picture stays valid.
  static const QImage none;
  return image ? image.pixels_->image : none;
}

Image Image::Decode(ByteView bytes, Size shown) {
  const char* const format = FormatOf(bytes);
  // The length is passed to QBuffer as an int, which a larger size would overflow.
  if (!format || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return {};
  }
  QBuffer buffer;
  buffer.setData(AsChars(bytes).data(), static_cast<int>(bytes.size()));
  QImageReader reader(&buffer, format);
  const QSize declared = reader.size();
  if (!declared.isValid() || std::max(declared.width(), declared.height()) > kLargestSide ||
      std::int64_t{declared.width()} * declared.height() > kMostPixels) {
    return {};
  }
  // The default size of 0 by 0 means full size. The proportions aren't kept: 1000 by 400 shown at
  // 500 by 500 is decoded as 500 by 500. A picture that is smaller on both sides isn't enlarged.
  if (shown.width > 0 && shown.height > 0 &&
      (declared.width() > shown.width || declared.height() > shown.height)) {
    reader.setScaledSize(ToQt(shown));
  }
  // Data damaged past its header gives a null QImage here, which Wrap turns into no picture.
  return QtBridge::Wrap(reader.read());
}

Image Image::Load(const std::filesystem::path& file) {
  const auto bytes = ReadWholeFile(file);
  return bytes ? Decode(*bytes) : Image();
}

Size Image::size() const {
  const QImage& pixels = QtBridge::Pixels(*this);
  return {pixels.width(), pixels.height()};
}

// The point must lie inside the picture. The colour comes back with its alpha no longer multiplied
// in.
Color Image::PixelAt(Point point) const {
  return {QtBridge::Pixels(*this).pixelColor(ToQt(point)).rgba()};
}

Image Image::Scaled(Size size) const {
  // The copy returned shares its pixels, so asking for the present size costs no scaling.
  if (!*this || size == this->size()) return *this;
  return QtBridge::Wrap(
      pixels_->image.scaled(ToQt(size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

bool Image::SavePng(const std::filesystem::path& file) const {
  return QtBridge::Pixels(*this).save(file.c_str(), "png");
}

bool Image::operator==(const Image& other) const {
  return QtBridge::Pixels(*this) == QtBridge::Pixels(other);
}

}  // namespace platform
