// Where the player's pictures go. The engine knows no window: it scales each picture for its place
// and hands it over when it is due.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Area&) const = default;
};

struct Picture {
  /// Within the viewport, centred and with the right aspect. What is left around it is black.
  Area place;
  /// `place.height` rows of `place.width` pixels 0xFFRRGGBB, to be copied as they are.
  const uint32_t* pixels = nullptr;
  int pitch = 0;  ///< In pixels.
};

class PictureSink {
 public:
  /// Called on the engine's thread, which it must not make wait for the one that drives the player.
  /// Keep the newest picture for repainting: its memory is used again once it is let go.
  virtual void Show(std::shared_ptr<const Picture> picture) = 0;

 protected:
  ~PictureSink() = default;
};

}  // namespace engine
