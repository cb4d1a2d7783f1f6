/*
 * Strips metadata out of a stream in place: Start sets the spacing and resets the state, Filter
 * then alternates between counting audio down and collecting a block, and StreamTitle finds the
 * title in a finished block. The progress lives in the filter, so a buffer may end at any byte.
 */
#include "plugins/network/icy_metadata.h"

#include <algorithm>
#include <cstring>

namespace plugins::network {

void IcyMetadataFilter::Start(int64_t interval) {
  interval_ = std::max<int64_t>(interval, 0);
  audio_left_ = interval_;
  in_block_ = false;
  block_left_ = 0;
  block_.clear();
}

size_t IcyMetadataFilter::Filter(std::span<uint8_t> data, const BlockHandler& handler) {
  if (interval_ == 0) return data.size();
  constexpr size_t kBlockUnit = 16;
  size_t kept = 0;
  size_t next = 0;
  while (next < data.size()) {
    const size_t left = data.size() - next;
    if (audio_left_ > 0) {
      const auto count = static_cast<size_t>(std::min(audio_left_, static_cast<int64_t>(left)));
      // Source and target can overlap once metadata has been cut out before them, which rules out
      // memcpy.
      std::memmove(data.data() + kept, data.data() + next, count);
      kept += count;
      next += count;
      audio_left_ -= static_cast<int64_t>(count);
    } else if (!in_block_) {
      // A length byte of 3 announces 48 bytes; 0 gives an empty block, which the check below
      // closes in the same pass.
      block_left_ = data[next++] * kBlockUnit;
      in_block_ = true;
    } else {
      const size_t count = std::min(block_left_, left);
      block_.append(reinterpret_cast<const char*>(data.data() + next), count);
      next += count;
      block_left_ -= count;
    }
    if (in_block_ && block_left_ == 0) {
      if (!block_.empty()) handler(block_);
      block_.clear();
      in_block_ = false;
      audio_left_ = interval_;
    }
  }
  return kept;
}

std::string_view StreamTitle(std::string_view block) {
  constexpr std::string_view kKey = "StreamTitle='";
  for (size_t found = block.find(kKey); found != block.npos; found = block.find(kKey, found + 1)) {
    std::string_view value = block.substr(found + kKey.size());
    // A title without its closing quote ends where the block's padding starts.
    value = value.substr(0, value.find_first_of(std::string_view("'\0", 2)));
    if (!value.empty()) return value;
  }
  return {};
}

}  // namespace plugins::network
