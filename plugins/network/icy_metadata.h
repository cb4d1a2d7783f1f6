// The metadata that ICY servers weave into the sound: after every interval of audio bytes, a
// length byte L and 16 × L bytes of text such as "StreamTitle='Artist - Song';".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace plugins::network {

class IcyMetadataFilter {
 public:
  using BlockHandler = std::function<void(std::string_view block)>;

  /// 0 for a stream without metadata.
  void Start(int64_t interval);

  /// Removes the metadata from `data` in place and gives the count of audio bytes left at its
  /// start. Blocks may be split over calls; each whole one that isn't empty goes to `handler`.
  size_t Filter(std::span<uint8_t> data, const BlockHandler& handler);

 private:
  int64_t interval_ = 0;
  int64_t audio_left_ = 0;
  bool in_block_ = false;
  size_t block_left_ = 0;
  std::string block_;
};

/// The title of the first "StreamTitle='...'" in the block whose value isn't empty, as its bytes,
/// up to its closing quote or the padding of NULs.
std::string_view StreamTitle(std::string_view block);

}  // namespace plugins::network
