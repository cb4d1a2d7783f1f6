/*
 * Turns what the demuxer delivers into lines on stdout and, if a file is given, into 16-bit sound.
 * Each packet first announces its stream, which prints the stream's line once and creates or
 * updates its decoder; then the packet is listed and decoded, and the decoder hands each result to
 * a callback that passes it on as a picture or as sound. Finish must come last, as it drains what
 * the decoders still hold. The state of each stream is kept by its index.
 */
#include "tools/probe_output.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "engine/sound_converter.h"
#include "platform/core/text.h"

namespace tools {

using namespace engine;

namespace {

const char* TypeName(PacketType type) {
  switch (type) {
    case PacketType::Video: return "video";
    case PacketType::Audio: return "audio";
    default: return "other";
  }
}

std::string CodecName(const PacketFormat& format) {
  // Room enough for "0x", the eight digits of the largest 32-bit number and the final zero.
  char text[16];
  switch (format.type) {
    case PacketType::Video: return ToString(format.video.fourcc);
    case PacketType::Audio:
      std::snprintf(text, sizeof text, "0x%04x", static_cast<unsigned>(format.audio.tag));
      return text;
    case PacketType::Other: return ToString(format.other);
    case PacketType::None: break;
  }
  return "none";
}

/// Over the visible rows of each plane, in the order Y, U, V.
uint32_t PictureCrc(const CCodecBase& codec) {
  const VideoFormat& video = codec.output_format.video;
  uLong crc = crc32(0, nullptr, 0);
  // Goes row by row because the pitch may exceed the width, and the padding between rows must not
  // affect the sum. A missing plane adds nothing.
  const auto rows = [&](int plane, int width, int height) {
    const uint8_t* row = codec.output.planes[plane];
    if (!row) return;
    for (int y = 0; y < height; ++y, row += codec.output.pitches[plane]) {
      crc = crc32(crc, row, static_cast<uInt>(width));
    }
  };
  switch (video.pixels) {
    case PixelFormat::Yuv420:
      rows(0, video.width, video.height);
      // Half the size, rounded up, so a picture 5 pixels wide has 3 chroma samples in a row.
      rows(1, (video.width + 1) / 2, (video.height + 1) / 2);
      rows(2, (video.width + 1) / 2, (video.height + 1) / 2);
      break;
    case PixelFormat::Yuv410:
      rows(0, video.width, video.height);
      // A quarter, rounded up: a width of 5 gives 2.
      rows(1, (video.width + 3) / 4, (video.height + 3) / 4);
      rows(2, (video.width + 3) / 4, (video.height + 3) / 4);
      break;
    // Other formats are taken as one packed plane: 24 bits make 3 bytes to a pixel, and a depth
    // below 8 counts as 1 byte.
    default: rows(0, video.width * std::max(video.bit_count / 8, 1), video.height); break;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace

void ProbeOutput::Announce(const FormatStream& stream) {
  StreamState& state = streams_[stream.index];
  const int revision = stream.revision;
  // A negative revision marks a stream not met before. A known one goes on only when pictures are
  // decoded and its format has a new revision.
  if (state.revision >= 0 && (state.revision == revision || !decode_)) return;
  const bool first = state.revision < 0;
  state.revision = revision;
  if (first && !quiet_) {
    const PacketFormat& format = stream.prepared ? *stream.prepared : stream.format;
    std::printf("stream %d %s %s\n", stream.index, TypeName(format.type),
                CodecName(format).c_str());
  }
  if (!stream.prepared) return;
  // The first prepared sound stream to deliver a packet is chosen and stays chosen. Without a
  // sound file none is, so Sound never runs without one.
  if (sound_ && sound_index_ < 0 && stream.prepared->type == PacketType::Audio)
    sound_index_ = stream.index;
  if (!decode_ && stream.index != sound_index_) return;
  if (state.decoder) {
    // A decoder that refuses the new format is dropped, and Decode then skips the stream's packets
    // while there is none.
    if (state.decoder->Update(*stream.prepared) != Result::Ok) state.decoder.reset();
  } else {
    state.decoder = Decoder::Create(*stream.prepared, host_);
  }
}

void ProbeOutput::Comment(std::u16string_view comment) {
  if (quiet_) return;
  std::string line = platform::ToUtf8(comment);
  // Keeps each comment on one line of the listing; a "\r\n" becomes two spaces.
  std::ranges::replace_if(
      line, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  std::printf("comment %s\n", line.c_str());
}

void ProbeOutput::Packet(const MediaPacket& packet) {
  const FormatStream& stream = *packet.stream;
  // Must come first: it prints the stream's line ahead of its packets and makes the decoder that
  // Decode uses.
  Announce(stream);
  if (!quiet_) {
    std::printf("packet %d %" PRId64 " %zu %d\n", stream.index, packet.time, packet.data.size(),
                packet.key ? 1 : 0);
  }
  if (decode_ || stream.index == sound_index_) Decode(stream, streams_[stream.index], &packet);
}

void ProbeOutput::AfterSeek() {
  for (auto& [index, state] : streams_) {
    if (state.decoder) state.decoder->Flush();
  }
}

void ProbeOutput::Finish(const CFormatBase& format) {
  for (const auto& stream : format.streams) {
    // A lookup with find, as operator[] would add an entry for a stream that never delivered a
    // packet.
    const auto found = streams_.find(stream->index);
    if (found != streams_.end() && found->second.decoder) Decode(*stream, found->second, nullptr);
  }
  // Puts the listing out before main writes a failure to stderr.
  std::fflush(stdout);
}

void ProbeOutput::Decode(const FormatStream& stream, StreamState& state,
                         const MediaPacket* packet) {
  if (!state.decoder) return;
  const auto out = [this, &stream](const CCodecBase& codec) {
    if (codec.output_format.type == PacketType::Video && decode_) Frame(stream.index, codec);
    if (codec.output_format.type == PacketType::Audio && stream.index == sound_index_) Sound(codec);
  };
  // No packet means the end of the stream: the decoder gives up what it still holds.
  if (!packet) {
    state.decoder->Drain(out);
    return;
  }
  state.decoder->Decode(*packet, out);
}

void ProbeOutput::Frame(int index, const CCodecBase& codec) {
  if (quiet_) return;
  const VideoFormat& video = codec.output_format.video;
  std::printf("frame %d %" PRId64 " %d %d %08x\n", index, codec.output.time, video.width,
              video.height, PictureCrc(codec));
}

}  // namespace tools

namespace tools {

// Whole numbers throughout, so that linear PCM comes out as ffmpeg converts it: wider samples lose
// their low bits, narrower ones gain zeros.
void ProbeOutput::Sound(const CCodecBase& codec) {
  const AudioFormat& format = codec.output_format.audio;
  // Rounded up to whole bytes, so 12 bits take 2 and 24 bits take 3.
  const int size = (format.bits + 7) / 8;
  // Sound that can't be converted is left out without a word: anything but PCM, samples of more
  // than 4 bytes, or more planar channels than there are planes.
  if (format.tag != AudioTag::Pcm || size < 1 || size > 4 || format.channels < 1 ||
      (format.planar && format.channels > std::ssize(codec.output.planes))) {
    return;
  }
  const int bits = SampleBits(size, format);
  const size_t channels = static_cast<size_t>(format.channels);
  // The step from one sample of a channel to its next. For 16-bit stereo that is 4 bytes
  // interleaved, but 2 in a plane of its own.
  const size_t frame = static_cast<size_t>(size) * (format.planar ? 1 : channels);
  // For planar sound the length is thus taken as that of one plane. An incomplete frame at the end
  // is dropped.
  const size_t count = codec.output.length / frame;
  std::vector<uint8_t> out;
  out.reserve(count * channels * 2);
  for (size_t i = 0; i < count; ++i) {
    for (size_t channel = 0; channel < channels; ++channel) {
      const uint8_t* plane = codec.output.planes[format.planar ? channel : 0];
      if (!plane) return;
      const size_t at = format.planar ? i * static_cast<size_t>(size)
                                      : i * frame + channel * static_cast<size_t>(size);
      const int64_t value = LinearSample(plane + at, size, format);
      // A 24-bit 0x123456 becomes 0x1234, an 8-bit 0x12 becomes 0x1200. The cast keeps the low 16
      // bits, which for negative values are their two's complement.
      const auto sample =
          static_cast<uint16_t>(bits > 16 ? value >> (bits - 16) : value << (16 - bits));
      // Low byte first by hand, so the file is little-endian on any machine.
      out.push_back(static_cast<uint8_t>(sample));
      out.push_back(static_cast<uint8_t>(sample >> 8));
    }
  }
  std::fwrite(out.data(), 1, out.size(), sound_);
}

}  // namespace tools
