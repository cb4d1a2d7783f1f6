// Decodes one stream with the codec class that names its format, and gives each output a time.
#pragma once

#include <functional>
#include <memory>

#include "engine/codec.h"
#include "engine/format.h"

namespace engine {

/// The content type by which codec classes name the format: "vcodec/flv1", "acodec/0x0055".
std::string CodecContentType(const PacketFormat& format);

class Decoder {
 public:
  /// Gets each output while it is valid: `codec.output` laid out as `codec.output_format`.
  using Sink = std::function<void(const CCodecBase& codec)>;

  /// None when no codec class takes the format.
  static std::unique_ptr<Decoder> Create(const PacketFormat& format, const Host& host);

  /// The stream's format has changed.
  Result Update(const PacketFormat& format);
  /// Gives the pictures that the codec tells were dropped on the way.
  int Decode(const MediaPacket& packet, const Sink& sink, FlowState flow = {});
  /// At the end of the stream: gives up what the codec holds back.
  void Drain(const Sink& sink);
  /// The stream jumps.
  void Flush();

 private:
  explicit Decoder(std::unique_ptr<CCodecBase> codec) : codec_(std::move(codec)) {}
  int Pull(Result result, const Sink& sink, FlowState flow);
  void Emit(const Sink& sink);

  std::unique_ptr<CCodecBase> codec_;
  std::vector<uint8_t> scratch_;
  /// Of an output without a time: after the last one, or at the first packet before any.
  Ticks next_time_ = kNoTime;
};

}  // namespace engine
