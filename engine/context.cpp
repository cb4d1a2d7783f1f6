/*
 * Restores the player's volume and mute state from the registry when the engine is built and
 * writes them back when it is destroyed, both under the same settings key.
 */
#include "engine/context.h"

#include "platform/core/registry.h"

namespace engine {
namespace {

constexpr std::u16string_view kVolume = u"Volume";
constexpr std::u16string_view kMute = u"Mute";

}  // namespace

Context::Context(std::u16string_view name, PictureSink& sink, PlayerListener listener)
    : settings_key_(std::u16string(u"Software\\") + std::u16string(name)),
      player_(sink, std::move(listener)) {
  const platform::Registry settings(settings_key_);
  if (const std::optional<uint32_t> volume = settings.ReadNumber(kVolume)) {
    // Clamped while still unsigned: a stored 4294967295 becomes kMaxVolume, where an earlier cast
    // to int would make it negative.
    player_.Set(PlayerParam::Volume, static_cast<int>(std::min<uint32_t>(*volume, kMaxVolume)));
  }
  if (const std::optional<uint32_t> mute = settings.ReadNumber(kMute)) {
    player_.Set(PlayerParam::Mute, *mute ? 1 : 0);
  }
}

Context::~Context() {
  // This body runs before the members are destroyed, so player_ can still be asked for its values.
  const platform::Registry settings(settings_key_);
  (void)settings.Write(kVolume, static_cast<uint32_t>(player_.Get(PlayerParam::Volume)));
  (void)settings.Write(kMute, static_cast<uint32_t>(player_.Get(PlayerParam::Mute)));
}

}  // namespace engine
