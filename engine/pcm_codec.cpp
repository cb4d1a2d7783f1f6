// The engine's own codec for sound that needs no decoding: linear PCM passes through in whole
// sample frames, and A-law and µ-law become 16-bit PCM.
#include "engine/pcm_codec.h"

#include <vector>

namespace engine {
namespace {

/// Below every plug-in's codec, so that one of them takes a format that both take.
constexpr int kPriority = 100;
constexpr int kExpandedBits = 16;

struct CPcmCodec : CCodecBase {
  std::vector<uint8_t> held;  ///< A part of a sample frame, from the end of the last packet.
  std::vector<uint8_t> frames;
  bool ready = false;
};

int16_t FromALaw(uint8_t code) {
  code ^= 0x55;
  const int exponent = code >> 4 & 7;
  int magnitude = (code & 15) << 4 | 8;
  if (exponent) magnitude = (magnitude | 0x100) << (exponent - 1);
  return static_cast<int16_t>(code & 0x80 ? magnitude : -magnitude);
}

int16_t FromMuLaw(uint8_t code) {
  code = static_cast<uint8_t>(~code);
  const int exponent = code >> 4 & 7;
  const int magnitude = ((code & 15) << 3 | 0x84) << exponent;
  return static_cast<int16_t>(code & 0x80 ? 0x84 - magnitude : magnitude - 0x84);
}

bool Companded(AudioTag tag) { return tag == AudioTag::ALaw || tag == AudioTag::MuLaw; }

int FrameBytes(const PacketFormat& format) {
  const AudioFormat& audio = format.audio;
  if (Companded(audio.tag)) return audio.channels;
  return audio.block_align > 0 ? audio.block_align : audio.channels * ((audio.bits + 7) / 8);
}

Result PcmUpdateInput(CPcmCodec& codec) {
  codec.held.clear();
  codec.ready = false;
  const PacketFormat& input = codec.input_format;
  if (input.type != PacketType::Audio) return Result::Ok;
  if (input.audio.channels <= 0 || input.audio.sample_rate <= 0) return Result::NotSupported;
  if (Companded(input.audio.tag)) {
    codec.output_format = PacketFormatPCM(input, kExpandedBits);
  } else {
    codec.output_format = input;
    PacketFormatDefault(codec.output_format);
    // The container tells the sign: 8-bit AIFF is signed where 8-bit WAV is not.
    codec.output_format.audio.is_unsigned = input.audio.is_unsigned;
  }
  return FrameBytes(input) > 0 ? Result::Ok : Result::NotSupported;
}

Result PcmProcess(CPcmCodec& codec, const CodecPacket* packet, FlowState) {
  if (!packet) return Result::NeedMoreInput;
  const int frame = FrameBytes(codec.input_format);
  codec.held.insert(codec.held.end(), packet->data.begin(), packet->data.end());
  const size_t whole = codec.held.size() / static_cast<size_t>(frame) * static_cast<size_t>(frame);
  if (whole == 0) return Result::NeedMoreInput;
  const AudioTag tag = codec.input_format.audio.tag;
  if (Companded(tag)) {
    codec.frames.resize(whole * 2);
    for (size_t i = 0; i < whole; ++i) {
      const int16_t sample =
          tag == AudioTag::ALaw ? FromALaw(codec.held[i]) : FromMuLaw(codec.held[i]);
      codec.frames[2 * i] = static_cast<uint8_t>(sample);
      codec.frames[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
    }
  } else {
    codec.frames.assign(codec.held.begin(), codec.held.begin() + static_cast<ptrdiff_t>(whole));
  }
  codec.held.erase(codec.held.begin(), codec.held.begin() + static_cast<ptrdiff_t>(whole));
  codec.output.planes = {codec.frames.data(), nullptr, nullptr};
  codec.output.length = codec.frames.size();
  codec.output.time = packet->time;
  return Result::Ok;
}

void PcmFlush(CPcmCodec& codec) { codec.held.clear(); }

void PcmCreate(CPcmCodec& codec) {
  codec.update_input = PcmUpdateInput;
  codec.process = PcmProcess;
  codec.flush = PcmFlush;
}

}  // namespace

void RegisterPcmCodec() {
  NodeRegisterClass({kPcmCodecClass, kCodecClass, kPriority, NewInstance<CPcmCodec>, PcmCreate});
}

}  // namespace engine
