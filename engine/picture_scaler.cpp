/*
 * Copies a codec's picture into a Frame of its own and turns such a frame into opaque 32-bit
 * pixels. CopyFrom looks up the plane layout and packs the rows; Scale asks FitPicture for the
 * place, then has libswscale convert and resize in one step. The scaler keeps its context from
 * call to call, so calls on one scaler must not overlap.
 */
#include "engine/picture_scaler.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <optional>

namespace engine {
namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr size_t kPaletteSize = 256;

struct PlaneShape {
  int width_shift;  ///< Of the chroma planes.
  int height_shift;
  int planes;
  int bytes_per_pixel;  ///< Of the first plane.
};

std::optional<PlaneShape> ShapeOf(PixelFormat pixels) {
  switch (pixels) {
    case PixelFormat::Yuv420: return PlaneShape{1, 1, 3, 1};
    // One chroma sample covers 4 by 4 pixels: a 320 by 240 picture has chroma planes of 80 by 60.
    case PixelFormat::Yuv410: return PlaneShape{2, 2, 3, 1};
    case PixelFormat::Rgb24: return PlaneShape{0, 0, 1, 3};
    case PixelFormat::Rgb32: return PlaneShape{0, 0, 1, 4};
    case PixelFormat::Rgb555: return PlaneShape{0, 0, 1, 2};
    case PixelFormat::Palette8: return PlaneShape{0, 0, 1, 1};
    case PixelFormat::Compressed: break;
  }
  return std::nullopt;
}

AVPixelFormat AvFormatOf(const VideoFormat& format) {
  switch (format.pixels) {
    case PixelFormat::Yuv420: return format.full_range ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    case PixelFormat::Yuv410: return AV_PIX_FMT_YUV410P;
    case PixelFormat::Rgb24: return AV_PIX_FMT_BGR24;
    case PixelFormat::Rgb32: return AV_PIX_FMT_RGB32;
    case PixelFormat::Rgb555: return AV_PIX_FMT_RGB555;
    case PixelFormat::Palette8: return AV_PIX_FMT_PAL8;
    case PixelFormat::Compressed: break;
  }
  return AV_PIX_FMT_NONE;
}

// Rounds up, since shifting a negative number right rounds down: 5 with shift 1 gives -5 >> 1 =
// -3, so 3. An odd width thus keeps the chroma sample of its last column.
int CeilShift(int value, int shift) { return -((-value) >> shift); }

}  // namespace

// An unknown layout or empty size returns before anything is changed; a missing first plane shows
// only at the end, when the old picture is gone. Clearing keeps each plane's memory, so pictures
// of one size reuse it.
bool Frame::CopyFrom(const CCodecBase& codec) {
  const std::optional<PlaneShape> shape = ShapeOf(codec.output_format.video.pixels);
  const VideoFormat& video = codec.output_format.video;
  if (!shape || video.width <= 0 || video.height <= 0) return false;
  format = video;
  time = codec.output.time;
  for (int plane = 0; plane < 3; ++plane) {
    planes[plane].clear();
    pitches[plane] = 0;
    if (plane >= shape->planes || !codec.output.planes[plane]) continue;
    const int shift_x = plane ? shape->width_shift : 0, shift_y = plane ? shape->height_shift : 0;
    const int row = CeilShift(video.width, shift_x) * shape->bytes_per_pixel;
    const int rows = CeilShift(video.height, shift_y);
    planes[plane].resize(static_cast<size_t>(row) * rows);
    pitches[plane] = row;
    const uint8_t* source = codec.output.planes[plane];
    for (int y = 0; y < rows; ++y) {
      std::memcpy(planes[plane].data() + static_cast<size_t>(y) * row,
                  source + static_cast<ptrdiff_t>(y) * codec.output.pitches[plane],
                  static_cast<size_t>(row));
    }
  }
  return !planes[0].empty();
}

Area FitPicture(const VideoFormat& format, const Area& viewport) {
  if (format.width <= 0 || format.height <= 0 || viewport.width <= 0 || viewport.height <= 0)
    return {};
  const int64_t aspect = format.aspect > 0 ? format.aspect : kSquareAspect;
  // Display width over height is (width × aspect) : (height × 65536).
  const int64_t shown_width = int64_t{format.width} * aspect;
  const int64_t shown_height = int64_t{format.height} * kSquareAspect;
  Area place;
  // Cross-multiplied to stay in whole numbers. For 1920 by 1080 square pixels in 800 by 800 the
  // width is the limit: the height becomes 800 × 1080 / 1920 = 450, and y moves down by 175.
  if (int64_t{viewport.width} * shown_height > int64_t{viewport.height} * shown_width) {
    place.height = viewport.height;
    // At least 1, because Scale takes a width of 0 for nothing to show.
    place.width =
        static_cast<int>(std::max<int64_t>(1, viewport.height * shown_width / shown_height));
  } else {
    place.width = viewport.width;
    place.height =
        static_cast<int>(std::max<int64_t>(1, viewport.width * shown_height / shown_width));
  }
  place.x = viewport.x + (viewport.width - place.width) / 2;
  place.y = viewport.y + (viewport.height - place.height) / 2;
  return place;
}

PictureScaler::~PictureScaler() { sws_freeContext(context_); }

std::shared_ptr<const Picture> PictureScaler::Scale(const Frame& frame, const Area& viewport) {
  const Area place = FitPicture(frame.format, viewport);
  const AVPixelFormat source_format = AvFormatOf(frame.format);
  if (place.width <= 0 || source_format == AV_PIX_FMT_NONE) return nullptr;
  // Returns the same context while sizes and formats stay the same, and otherwise frees it and
  // makes another, so the result must replace `context_` even when it is null.
  context_ = sws_getCachedContext(context_, frame.format.width, frame.format.height, source_format,
                                  place.width, place.height, AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr);
  if (!context_) return nullptr;

  // Picture only points to its pixels. The pointer returned below shares ownership of this whole
  // block, so the pixels live as long as the picture is held.
  struct Owned {
    Picture picture;
    std::vector<uint32_t> pixels;
  };
  auto owned = std::make_shared<Owned>();
  owned->pixels.resize(static_cast<size_t>(place.width) * place.height);
  owned->picture = {place, owned->pixels.data(), place.width};

  std::vector<uint32_t> palette;
  const uint8_t* sources[4] = {frame.planes[0].data(), frame.planes[1].data(),
                               frame.planes[2].data(), nullptr};
  int source_pitches[4] = {frame.pitches[0], frame.pitches[1], frame.pitches[2], 0};
  if (frame.format.pixels == PixelFormat::Palette8) {
    // The converter expects a full table of 256 colours, so entries that the stream leaves out are
    // opaque black.
    palette.assign(kPaletteSize, kOpaque);
    for (size_t i = 0; i < std::min(kPaletteSize, frame.format.palette.size()); ++i) {
      palette[i] = kOpaque | frame.format.palette[i];
    }
    sources[1] = reinterpret_cast<const uint8_t*>(palette.data());
    source_pitches[1] = 0;
  }
  uint8_t* targets[4] = {reinterpret_cast<uint8_t*>(owned->pixels.data()), nullptr, nullptr,
                         nullptr};
  // In bytes, while Picture's own pitch is in pixels.
  const int target_pitches[4] = {place.width * 4, 0, 0, 0};
  sws_scale(context_, sources, source_pitches, 0, frame.format.height, targets, target_pitches);
  for (uint32_t& pixel : owned->pixels) pixel |= kOpaque;
  return std::shared_ptr<const Picture>(owned, &owned->picture);
}

}  // namespace engine
