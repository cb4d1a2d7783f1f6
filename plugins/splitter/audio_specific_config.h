// The MPEG-4 AudioSpecificConfig that opens an AAC stream: its sound's rate and channels.
#pragma once

#include <cstdint>

#include "engine/block_ref.h"

namespace splitter {

struct AudioSpecificConfig {
  int32_t object_type = 0;
  int32_t frequency_index = 0;
  int32_t frequency = 0;
  int32_t channel_configuration = 0;
  int32_t sbr_present = -1;  ///< -1 when not signalled.
  int32_t extension_object_type = 0;
  int32_t extension_frequency_index = 0;
  int32_t extension_frequency = 0;
};

/// The channels of each channel configuration 0-7.
constexpr int kChannelsByConfiguration[8] = {0, 1, 2, 3, 4, 5, 6, 8};

/// Gives the bits that the fixed part took. A field that runs past the bytes reads as 0.
int ParseAudioSpecificConfig(AudioSpecificConfig& config, engine::Bytes bytes);

}  // namespace splitter
