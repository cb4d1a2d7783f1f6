/*
 * Turns packets of MPEG audio into planar fixed-point PCM, one frame per successful call of
 * MadProcess. Packet bytes gather in one buffer that libmad reads in place; each append drops what
 * libmad has finished with. Packets and frames need not start together, so a packet's time is
 * carried over to a frame by way of the byte rate. MadUpdateInput has to open the decoder before
 * MadProcess gives any sound, and MadFlush starts it afresh.
 */
#include "plugins/libmad/mad_codec.h"

#include <algorithm>

// libmad builds its requantisation table (i^(4/3) for i up to 8206) into the library, so there is
// no table for this plug-in to fill.

namespace plugins::mad {
namespace {

using engine::CodecPacket;
using engine::FlowState;
using engine::PacketType;
using engine::Result;
using engine::Ticks;

constexpr int kSampleBits = 29;  ///< libmad's fixed point: 28 bits of fraction, a sign and a unit.
constexpr int64_t kTicksPerByteUnit = 4096;

void Finish(CMadCodec& codec) {
  if (!std::exchange(codec.open, false)) return;
  mad_synth_finish(&codec.synth);
  mad_frame_finish(&codec.frame);
  mad_stream_finish(&codec.stream);
}

void Start(CMadCodec& codec) {
  Finish(codec);
  mad_stream_init(&codec.stream);
  mad_frame_init(&codec.frame);
  mad_synth_init(&codec.synth);
  codec.open = true;
}

void ClearInput(CMadCodec& codec) {
  codec.input.clear();
  codec.guard_added = false;
  codec.packet_time.reset();
  codec.next_time.reset();
  // Without this, Consumed would still give an offset into the cleared bytes, and the next Append
  // would erase past the end of the vector.
  if (codec.open) mad_stream_buffer(&codec.stream, nullptr, 0);
}

size_t Consumed(const CMadCodec& codec) {
  if (!codec.stream.buffer || !codec.stream.next_frame) return 0;
  return static_cast<size_t>(codec.stream.next_frame - codec.stream.buffer);
}

/// Drops what libmad has finished with, appends `bytes` and hands libmad the rest.
void Append(CMadCodec& codec, engine::Bytes bytes) {
  auto& input = codec.input;
  input.erase(input.begin(), input.begin() + static_cast<ptrdiff_t>(Consumed(codec)));
  input.insert(input.end(), bytes.begin(), bytes.end());
  // Erasing shifts the bytes and inserting may move the storage, so libmad's pointers are set anew
  // on each append; Consumed then starts again from 0.
  mad_stream_buffer(&codec.stream, input.data(), input.size());
}

void SetByteRate(CMadCodec& codec, int64_t byte_rate) {
  codec.input_format.byte_rate = byte_rate;
  codec.ticks_per_byte =
      byte_rate > 0 ? engine::kTicksPerSecond * kTicksPerByteUnit / byte_rate : 0;
}

void SetOutputFormat(CMadCodec& codec) {
  codec.output_format = engine::PacketFormatPCM(codec.input_format, kSampleBits);
  codec.output_format.audio.planar = true;
}

Ticks Duration(const mad_header& header) {
  if (header.samplerate == 0) return 0;
  return engine::ToTicks(32 * MAD_NSBSAMPLES(&header), header.samplerate);
}

/// A frame that won't be heard still takes its time.
void Pass(CMadCodec& codec) {
  if (codec.next_time) *codec.next_time += Duration(codec.frame.header);
}

}  // namespace

CMadCodec::CMadCodec() : stream{}, frame{}, synth{} {}

CMadCodec::~CMadCodec() { Finish(*this); }

void MadCreate(CMadCodec& codec) {
  codec.update_input = MadUpdateInput;
  codec.process = MadProcess;
  codec.flush = MadFlush;
}

Result MadUpdateInput(CMadCodec& codec) {
  ClearInput(codec);
  codec.input.shrink_to_fit();
  Finish(codec);
  if (codec.input_format.type != PacketType::Audio) return Result::Ok;
  SetOutputFormat(codec);
  codec.format_hold = 0;
  codec.bytes_before_packet = 0;
  codec.frames_to_drop = 0;
  SetByteRate(codec, codec.input_format.byte_rate);
  Start(codec);
  return Result::Ok;
}

Result MadProcess(CMadCodec& codec, const CodecPacket* packet, FlowState flow) {
  if (!codec.open) return Result::NeedMoreInput;
  if (packet) {
    if (packet->time >= 0) {
      codec.packet_time = packet->time;
      codec.next_time.reset();
      // Counted before the append, so that the packet's own bytes stay out of it.
      codec.bytes_before_packet = static_cast<int64_t>(codec.input.size() - Consumed(codec));
    }
    Append(codec, packet->data);
  } else if (flow.draining && !std::exchange(codec.guard_added, true)) {
    static constexpr uint8_t kGuard[MAD_BUFFER_GUARD] = {};
    Append(codec, kGuard);
  }
  if (codec.input.empty()) return Result::NeedMoreInput;

  for (;;) {
    if (mad_frame_decode(&codec.frame, &codec.stream) != 0) {
      switch (codec.stream.error) {
        case MAD_ERROR_BUFLEN:
        case MAD_ERROR_BUFPTR: return Result::NeedMoreInput;
        case MAD_ERROR_NOMEM: ClearInput(codec); return Result::NoMemory;
        default: continue;  // A damaged frame: on to the next.
      }
    }

    const mad_header& header = codec.frame.header;
    if (static_cast<int64_t>(header.bitrate / 8) != codec.input_format.byte_rate) {
      SetByteRate(codec, header.bitrate / 8);
    }
    if (codec.packet_time) {
      // With 400 bytes unread when the packet came and 16000 bytes a second, the next frame starts
      // 25 ms before the packet's time. The rate has to be this frame's own, so it is updated
      // first.
      codec.next_time =
          *codec.packet_time - codec.bytes_before_packet * codec.ticks_per_byte / kTicksPerByteUnit;
      codec.packet_time.reset();
    }
    if (codec.frames_to_drop > 0) {
      --codec.frames_to_drop;
      Pass(codec);
      continue;
    }

    mad_synth_frame(&codec.synth, &codec.frame);
    mad_pcm& pcm = codec.synth.pcm;
    engine::AudioFormat& output = codec.output_format.audio;
    // Done before the comparison below, so that a mono frame amid stereo output goes out as two
    // equal channels and isn't taken for a change of channel count.
    if (output.channels == 2 && pcm.channels == 1) {
      std::copy_n(pcm.samples[0], pcm.length, pcm.samples[1]);
      pcm.channels = 2;
    }
    if (static_cast<int>(pcm.samplerate) != output.sample_rate || pcm.channels != output.channels) {
      // The hold is 0 after MadUpdateInput, so the first frame sets the format at once. After a
      // frame has gone out it is 16: sixteen differing frames in a row are skipped and the
      // seventeenth switches the output, while a matching frame in between starts the count again.
      if (codec.format_hold > 0) {
        --codec.format_hold;
        Pass(codec);
        continue;
      }
      codec.input_format.audio.sample_rate = static_cast<int>(pcm.samplerate);
      codec.input_format.audio.channels = pcm.channels;
      SetOutputFormat(codec);
    }
    codec.format_hold = kFormatHold;

    codec.output.planes = {
        reinterpret_cast<const uint8_t*>(pcm.samples[0]),
        pcm.channels > 1 ? reinterpret_cast<const uint8_t*>(pcm.samples[1]) : nullptr, nullptr};
    codec.output.length = pcm.length * sizeof(mad_fixed_t);
    // One frame takes the time of a timed packet; those after it go out with kNoTime until another
    // such packet comes.
    codec.output.time = codec.next_time.value_or(engine::kNoTime);
    codec.next_time.reset();
    return Result::Ok;
  }
}

// Starting libmad again forgets the bit reservoir and filter state of the old place, while the
// formats, the byte rate and format_hold stay as they were.
void MadFlush(CMadCodec& codec) {
  ClearInput(codec);
  codec.frames_to_drop = 1;
  if (codec.open) Start(codec);
}

void MadRegister() {
  engine::NodeRegisterClass({.node_class = kMadCodecClass,
                             .parent = engine::kCodecClass,
                             .priority = 995,
                             .instance = engine::NewInstance<CMadCodec>,
                             .create = MadCreate});
}

}  // namespace plugins::mad
