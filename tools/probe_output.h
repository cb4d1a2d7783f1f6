// The lines that media-probe prints, the decoding that its frame lines need, and the decoded sound
// of the first sound stream as interleaved signed 16-bit little-endian samples, at the stream's own
// rate and channels.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string_view>

#include "engine/decoder.h"
#include "engine/format.h"

namespace tools {

class ProbeOutput {
 public:
  /// `sound`, where given, gets the sound.
  ProbeOutput(bool quiet, bool decode, std::FILE* sound, const engine::Host& host)
      : quiet_(quiet), decode_(decode), sound_(sound), host_(host) {}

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
  void Sound(const engine::CCodecBase& codec);

  bool quiet_;
  bool decode_;
  std::FILE* sound_;
  int sound_index_ = -1;  ///< The stream whose sound is written, once one is chosen.
  const engine::Host& host_;
  std::map<int, StreamState> streams_;
};

}  // namespace tools
