/*
 * Derives the dependent fields of a format and describes decoded PCM, counting each sample of
 * linear PCM as whole bytes.
 */
#include "engine/packet_format.h"

namespace engine {

void PacketFormatDefault(PacketFormat& format) {
  if (format.type == PacketType::Video) {
    format.video.fourcc = UpperFourCC(format.video.fourcc);
    return;
  }
  if (format.type != PacketType::Audio) return;
  AudioFormat& audio = format.audio;
  const bool linear = audio.tag == AudioTag::Pcm;
  // Set first, since the block align below is worked out from it.
  if (audio.tag == AudioTag::ALaw || audio.tag == AudioTag::MuLaw) audio.bits = 8;
  if (!linear && audio.tag != AudioTag::ALaw && audio.tag != AudioTag::MuLaw) return;
  // Two channels of 12 bits take 2 * ((12 + 7) / 8) = 4 bytes, which at 48000 Hz makes a byte rate
  // of 192000.
  if (audio.block_align == 0) audio.block_align = audio.channels * ((audio.bits + 7) / 8);
  if (format.byte_rate == 0) format.byte_rate = int64_t{audio.block_align} * audio.sample_rate;
  if (linear && audio.bits == 8) audio.is_unsigned = true;
}

PacketFormat PacketFormatPCM(const PacketFormat& source, int bits) {
  PacketFormat format;
  format.type = PacketType::Audio;
  format.audio.tag = AudioTag::Pcm;
  format.audio.channels = source.audio.channels;
  format.audio.sample_rate = source.audio.sample_rate;
  format.audio.bits = bits;
  format.audio.block_align = format.audio.channels * ((bits + 7) / 8);
  format.byte_rate = int64_t{format.audio.block_align} * format.audio.sample_rate;
  return format;
}

}  // namespace engine
