// The FLV reader: the tags of audio and video become packets, and seeking goes by file position
// through a small index of key pictures that grows while the file is read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/format.h"

namespace splitter {

struct CFlvFormat : engine::CFormatBase {
  static constexpr size_t kIndexSize = 50;

  int64_t data_offset = 0;  ///< The first previous-tag-size word; a seek to the start goes there.
  std::vector<int64_t> index;       ///< Key pictures, each beyond a further 1/50 of the file.
  std::optional<int64_t> last_key;  ///< The latest key picture read, wherever it stands.
  int64_t time_base = 0;            ///< Milliseconds: the first tag's time, which counts as 0.
  bool time_base_set = false;
};

constexpr int kFlvAudioStream = 1;
constexpr int kFlvVideoStream = 0;

void FlvRegister();
void FlvUnregister();

/// Offers the position of a key picture's tag to the index.
void FlvAddKeyframe(CFlvFormat& flv, int64_t position);

}  // namespace splitter
