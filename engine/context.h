// A running engine: the plug-ins, a player, and the settings that last from one run to the next.
#pragma once

#include <string>

#include "engine/player.h"
#include "engine/plugin_set.h"

namespace engine {

/// There is one at a time.
class Context {
 public:
  /// The player's volume and mute state are kept in the registry under "Software\" and `name`.
  Context(std::u16string_view name, PictureSink& sink, PlayerListener listener);
  /// Saves the settings and stops the player.
  ~Context();

  Player& player() { return player_; }

 private:
  std::u16string settings_key_;
  PluginSet plugins_;
  Player player_;
};

}  // namespace engine
