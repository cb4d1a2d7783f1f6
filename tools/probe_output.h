// The lines that media-probe prints, and the decoding that its frame lines need.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "engine/decoder.h"
#include "engine/format.h"

namespace tools {

class ProbeOutput {
 public:
  ProbeOutput(bool quiet, bool decode, const engine::Host& host)
      : quiet_(quiet), decode_(decode), host_(host) {}

  /// On one line, whatever line breaks the text holds.
  void Comment(std::u16string_view comment);
  void Packet(const engine::MediaPacket& packet);
  /// Decoders forget what they held: the next packets follow a jump.
  void AfterSeek();
  /// Gives up the pictures that decoders still hold.
  void Finish(const engine::CFormatBase& format);

 private:
  struct StreamState {
    int revision = -1;
    std::unique_ptr<engine::Decoder> decoder;
  };

  void Announce(const engine::FormatStream& stream);
  void Decode(const engine::FormatStream& stream, StreamState& state,
              const engine::MediaPacket* packet);
  void Frame(int index, const engine::CCodecBase& codec);

  bool quiet_;
  bool decode_;
  const engine::Host& host_;
  std::map<int, StreamState> streams_;
};

}  // namespace tools
