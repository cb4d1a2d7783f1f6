// Turns decoded pictures into the sink's pixels, fitted with their aspect into a viewport.
#pragma once

#include <memory>
#include <vector>

#include "engine/codec.h"
#include "engine/picture_sink.h"

struct SwsContext;

namespace engine {

/// A decoded picture, copied so that it can be scaled again while the player is paused.
struct Frame {
  VideoFormat format;
  std::array<std::vector<uint8_t>, 3> planes;
  std::array<int, 3> pitches{};
  Ticks time = kNoTime;

  /// False for a layout that the scaler can't read.
  bool CopyFrom(const CCodecBase& codec);
};

/// The largest area of the picture's shape, centred in `viewport`.
Area FitPicture(const VideoFormat& format, const Area& viewport);

class PictureScaler {
 public:
  PictureScaler() = default;
  PictureScaler(const PictureScaler&) = delete;
  PictureScaler& operator=(const PictureScaler&) = delete;
  ~PictureScaler();

  /// None for an empty viewport or a picture that can't be scaled.
  std::shared_ptr<const Picture> Scale(const Frame& frame, const Area& viewport);

 private:
  SwsContext* context_ = nullptr;
};

}  // namespace engine
