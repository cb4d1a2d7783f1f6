// Feeds any bytes to the ICY metadata filter as a stream's reads deliver them: the first byte
// gives the interval, the next ones the sizes of the reads, the rest is the stream. However the
// stream is cut into reads, the audio and the blocks must come out as from one read of it all, and
// each title must lie inside its block.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "plugins/network/icy_metadata.h"

namespace {

using plugins::network::IcyMetadataFilter;

struct Filtered {
  std::vector<uint8_t> audio;
  std::vector<std::string> blocks;
  bool operator==(const Filtered&) const = default;
};

void Check(bool condition) {
  if (!condition) std::abort();
}

void Handle(Filtered& out, std::string_view block) {
  Check(!block.empty());
  const std::string_view title = plugins::network::StreamTitle(block);
  if (!title.empty()) {
    Check(title.data() >= block.data() &&
          title.data() + title.size() <= block.data() + block.size());
    Check(title.find('\'') == title.npos);
  }
  out.blocks.emplace_back(block);
}

/// Cuts `stream` into reads of the sizes in `cuts`, in turn, and filters each.
Filtered Run(int64_t interval, std::span<const uint8_t> stream, std::span<const uint8_t> cuts) {
  IcyMetadataFilter filter;
  filter.Start(interval);
  Filtered out;
  const auto handler = [&out](std::string_view block) { Handle(out, block); };
  for (size_t at = 0, cut = 0; at < stream.size(); ++cut) {
    const size_t size = cuts.empty() ? stream.size() : std::max<size_t>(1, cuts[cut % cuts.size()]);
    std::vector<uint8_t> read(
        stream.begin() + static_cast<ptrdiff_t>(at),
        stream.begin() + static_cast<ptrdiff_t>(std::min(stream.size(), at + size)));
    at += read.size();
    const size_t kept = filter.Filter(read, handler);
    Check(kept <= read.size());
    out.audio.insert(out.audio.end(), read.begin(), read.begin() + static_cast<ptrdiff_t>(kept));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kCuts = 4;
  if (size < 1 + kCuts) return 0;
  const std::span<const uint8_t> input(data, size);
  // Small intervals, so that blocks come often; 0 is a stream without metadata.
  const int64_t interval = input[0];
  const auto cuts = input.subspan(1, kCuts);
  const auto stream = input.subspan(1 + kCuts);
  const Filtered whole = Run(interval, stream, {});
  Check(Run(interval, stream, cuts) == whole);
  if (interval == 0) Check(whole.audio.size() == stream.size() && whole.blocks.empty());
  return 0;
}
