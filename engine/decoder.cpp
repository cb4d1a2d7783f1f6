/*
 * Chooses a codec node by content type, feeds it packets and hands each output to a sink with a
 * time filled in where one can be worked out. Decode and Drain make the first process call and
 * pass its result to Pull, which goes on calling without input until nothing more comes.
 * next_time_ carries the expected time from one output to the next; Update and Flush forget it,
 * since it doesn't hold across a new format or a jump.
 */
#include "engine/decoder.h"

#include <cstdio>
#include <utility>

#include "platform/core/text.h"

namespace engine {
namespace {

// Compares whole entries of a comma-separated list, ignoring case, so a type that is only part of
// an entry doesn't match.
bool Names(std::string_view types, std::string_view wanted) {
  const std::u16string want = platform::FromUtf8(wanted);
  for (const std::u16string& type : platform::Split(platform::FromUtf8(types), u",")) {
    if (platform::EqualsIgnoringCase(type, want)) return true;
  }
  return false;
}

/// How long an output lasts, from its length or the stream's picture rate; 0 when unknown.
Ticks OutputDuration(const CCodecBase& codec) {
  const PacketFormat& format = codec.output_format;
  if (format.type == PacketType::Audio) {
    const AudioFormat& audio = format.audio;
    // Bits round up to whole bytes. Interleaved 16-bit stereo has frames of 4 bytes, so 176400
    // bytes at 44100 Hz last one second; for planar audio the length is taken as that of one
    // channel.
    const int bytes = (audio.bits + 7) / 8;
    const int64_t frame = audio.planar ? bytes : int64_t{bytes} * audio.channels;
    if (frame <= 0 || audio.sample_rate <= 0) return 0;
    return ToTicks(static_cast<int64_t>(codec.output.length) / frame, audio.sample_rate);
  }
  const Fraction rate = codec.input_format.packet_rate;
  return rate.IsPositive() ? MulDiv64(kTicksPerSecond, rate.denominator, rate.numerator) : 0;
}

}  // namespace

std::string CodecContentType(const PacketFormat& format) {
  char text[32] = "";
  if (format.type == PacketType::Video) {
    std::string fourcc = ToString(format.video.fourcc);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a byte above 127 can be as a char.
    for (char& letter : fourcc)
      letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return "vcodec/" + fourcc;
  }
  if (format.type == PacketType::Audio) {
    std::snprintf(text, sizeof text, "acodec/0x%04x", static_cast<unsigned>(format.audio.tag));
  }
  // Still empty for a packet that is neither video nor audio, which makes Create give up at once.
  return text;
}

std::unique_ptr<Decoder> Decoder::Create(const PacketFormat& format, const Host& host) {
  const std::string wanted = CodecContentType(format);
  if (wanted.empty()) return nullptr;
  for (const FourCC node_class : NodeEnumClass(kCodecClass)) {
    if (!Names(StringGet(node_class, ClassText::ContentTypes), wanted)) continue;
    std::unique_ptr<CCodecBase> codec = NodeCreate<CCodecBase>(node_class, host);
    // Pull, Decode and Update call these two pointers without a check, so a class that lacks
    // either must not get through.
    if (!codec || !codec->process || !codec->update_input) continue;
    codec->input_format = format;
    // A codec may refuse the format here although its class lists the content type; the next class
    // is then tried.
    if (codec->update_input(*codec) == Result::Ok)
      return std::unique_ptr<Decoder>(new Decoder(std::move(codec)));
  }
  return nullptr;
}

Result Decoder::Update(const PacketFormat& format) {
  codec_->input_format = format;
  next_time_ = kNoTime;
  return codec_->update_input(*codec_);
}

void Decoder::Emit(const Sink& sink) {
  CodecOutput& output = codec_->output;
  // The codec's own time wins and the expected one only fills a gap. Each stated time also
  // restarts the expectation, so rounding errors don't pile up past it.
  if (output.time < 0) output.time = next_time_;
  if (output.time >= 0) next_time_ = output.time + OutputDuration(*codec_);
  sink(*codec_);
  // Cleared after the sink has seen it, or the next output would repeat this time if the codec
  // sets none.
  output.time = kNoTime;
}

// Ok stands for an output to deliver and Dropped for one that was passed over. Any other result, a
// failure included, ends the loop and isn't handed on: the caller gets only the sum of the codec's
// lost counts, each reset as it is taken.
int Decoder::Pull(Result result, const Sink& sink, FlowState flow) {
  int dropped = std::exchange(codec_->lost, 0);
  while (result == Result::Ok || result == Result::Dropped) {
    if (result == Result::Ok) {
      Emit(sink);
    } else {
      // A dropped picture still uses up its time. At 25 pictures a second, an expected 400 ms
      // becomes 440 ms, so the next untimed picture isn't early; an unknown time stays unknown.
      next_time_ = next_time_ >= 0 ? next_time_ + OutputDuration(*codec_) : next_time_;
    }
    result = codec_->process(*codec_, nullptr, flow);
    dropped += std::exchange(codec_->lost, 0);
  }
  return dropped;
}

int Decoder::Decode(const MediaPacket& packet, const Sink& sink, FlowState flow) {
  if (packet.data.empty()) return 0;
  const CodecPacket input{packet.data.Flatten(scratch_), packet.time, packet.key,
                          packet.presentation, packet.decode_only};
  flow.draining = false;
  // An output without a time before any with one, such as a still's only picture that the
  // decoder holds back to the end, is at the first packet's time.
  if (next_time_ < 0) next_time_ = packet.presentation >= 0 ? packet.presentation : packet.time;
  return Pull(codec_->process(*codec_, &input, flow), sink, flow);
}

void Decoder::Drain(const Sink& sink) {
  FlowState flow;
  flow.draining = true;
  Pull(codec_->process(*codec_, nullptr, flow), sink, flow);
}

void Decoder::Flush() {
  if (codec_->flush) codec_->flush(*codec_);
  // A time left in the output from before the jump would otherwise be taken for that of the first
  // output after it.
  codec_->output.time = kNoTime;
  next_time_ = kNoTime;
}

}  // namespace engine
