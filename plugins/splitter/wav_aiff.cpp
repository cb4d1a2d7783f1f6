#include "plugins/splitter/wav_aiff.h"

#include <algorithm>
#include <optional>

#include "engine/comments.h"
#include "plugins/splitter/fourcc_code.h"

namespace splitter {
namespace {

using namespace engine;

constexpr int64_t kPieceBytes = 4096;
/// Streaming writers leave their sizes so: the chunk runs to the end of the data.
constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;
/// Other streaming writers leave 0 instead. For the container, and for the sound in a container
/// of that size, it means the same.
constexpr uint32_t kSizeLeftOpen = 0;
constexpr size_t kMaxCommentBytes = 255;

bool IsAiff(const CWavFormat& wav) { return wav.node_class == kAiffClass; }

Match WavRecognise(CWavFormat& wav, Bytes head) {
  if (head.size() < 12) return Match::No;
  const FourCC id = MakeFourCC(head[0], head[1], head[2], head[3]);
  const FourCC form = MakeFourCC(head[8], head[9], head[10], head[11]);
  if (IsAiff(wav)) {
    return id == "FORM"_cc && (form == "AIFF"_cc || form == "AIFC"_cc) ? Match::Certain : Match::No;
  }
  if (id == "RIFF"_cc) return form == "WAVE"_cc ? Match::Certain : Match::No;
  return id == "RMP3"_cc || id == "SDSS"_cc ? Match::Certain : Match::No;
}

/// The end of a chunk of `size` bytes whose body starts at `body`.
int64_t ChunkEnd(int64_t body, uint32_t size) {
  if (size == kSizeUnknown) return kHuge;
  return body + size + (size & 1);
}

/// An 80-bit extended float as a whole number, 0 where it is out of range.
int ReadExtended80(FormatReader& reader) {
  uint16_t exponent = 0;
  uint64_t mantissa = 0;
  if (!reader.ReadBE(exponent, mantissa)) return 0;
  const int shift = 16383 + 63 - (exponent & 0x7FFF);
  if (exponent & 0x8000 || shift < 33 || shift > 63) return 0;
  return static_cast<int>(mantissa >> shift);
}

/// Where the input ends, as far as it is known.
int64_t InputEnd(const CWavFormat& wav, const FormatReader& reader) {
  if (const std::optional<int64_t> length = reader.Length()) return *length;
  return wav.file_size > 0 ? wav.file_size : kHuge;
}

void StartSound(CWavFormat& wav, FormatReader& reader, int64_t end) {
  const int64_t start = reader.position();
  wav.sound_start = start;
  wav.data_start = start;
  // The sound chunk's own size governs: recorders may write the container's size before they know
  // how much sound follows, and never again.
  wav.sound_end = std::max(start, std::min(end, InputEnd(wav, reader)));
  wav.header_complete = true;
  if (wav.streams.empty()) return;
  const PacketFormat& format = wav.streams.front()->format;
  Ticks duration = kNoTime;
  if (wav.frame_count >= 0 && format.audio.sample_rate > 0) {
    duration = ToTicks(wav.frame_count, format.audio.sample_rate);
  } else if (format.byte_rate > 0 && wav.sound_end < kHuge) {
    duration = ToTicks(wav.sound_end - start, format.byte_rate);
  }
  if (duration > 0) wav.duration = std::max(wav.duration, duration);
}

FormatStream* FirstStream(CWavFormat& wav) {
  if (!wav.streams.empty()) return wav.streams.front().get();
  return Format_AddStream(wav);
}

void ReadWaveFormat(CWavFormat& wav, FormatReader& reader, int64_t size) {
  FormatStream* stream = FirstStream(wav);
  if (!stream) return;
  if (!Format_WaveFormat(reader, *stream, size)) {
    if (!stream->prepared) Format_RemoveStream(wav);
    return;
  }
  PacketFormatDefault(stream->format);
  Format_PrepairStream(*stream);
}

/// What an AIFF-C compression type makes of big-endian linear PCM; false for one we can't read.
bool ApplyCompression(FourCC compression, AudioFormat& audio) {
  switch (Code(compression)) {
    case Code("NONE"_cc):
    case Code("twos"_cc): return true;
    case Code("sowt"_cc): audio.big_endian = false; return true;
    case Code("raw "_cc): return true;
    case Code("ima4"_cc): audio.tag = AudioTag::QuickTimeIma; return true;
    case Code("alaw"_cc):
    case Code("ALAW"_cc): audio.tag = AudioTag::ALaw; return true;
    case Code("ulaw"_cc):
    case Code("ULAW"_cc): audio.tag = AudioTag::MuLaw; return true;
    default: return false;
  }
}

void ReadCommon(CWavFormat& wav, FormatReader& reader) {
  uint16_t channels = 0, bits = 0;
  uint32_t frames = 0;
  if (!reader.ReadBE(channels, frames, bits)) return;
  const int rate = ReadExtended80(reader);
  FourCC compression = "NONE"_cc;
  if (reader.Remaining() >= 4 && !reader.ReadLE(compression)) return;
  FormatStream* stream = FirstStream(wav);
  if (!stream) return;
  PacketFormat format;
  format.type = PacketType::Audio;
  format.audio.tag = AudioTag::Pcm;
  format.audio.big_endian = true;
  format.audio.channels = channels;
  format.audio.bits = (bits + 7) / 8 * 8;
  format.audio.sample_rate = rate;
  if (!ApplyCompression(compression, format.audio)) {
    // Anything else would play as noise.
    if (!stream->prepared) Format_RemoveStream(wav);
    return;
  }
  PacketFormatDefault(format);
  // AIFF's samples are signed, even those of 8 bits.
  format.audio.is_unsigned = compression == "raw "_cc;
  stream->format = std::move(format);
  wav.frame_count = frames;
  Format_PrepairStream(*stream);
}

void ReadComment(CWavFormat& wav, FormatReader& reader, CommentCode code) {
  if (!wav.host || !wav.host->comments) return;
  const BlockRef bytes = reader.ReadUpTo(kMaxCommentBytes);
  std::vector<uint8_t> scratch;
  const std::u16string text = AnsiToText(bytes.Flatten(scratch));
  if (text.empty()) return;
  SendComment(wav.host->comments, std::u16string(PlayerComment(code)) + u"=" + text);
}

/// Reads one chunk before the sound.
Result ReadChunk(CWavFormat& wav, FormatReader& reader) {
  const bool aiff = IsAiff(wav);
  FourCC id = FourCC::None;
  uint32_t size = 0;
  if (!(aiff ? reader.ReadBE(id, size) : reader.ReadLE(id, size))) return Result::EndOfData;
  const int64_t body = reader.position();
  const bool container =
      aiff ? id == "FORM"_cc : id == "RIFF"_cc || id == "RMP3"_cc || id == "SDSS"_cc;
  const int64_t end = ChunkEnd(body, size);
  // Where the sound ends, for a chunk that holds it.
  const bool sound_to_end = size == kSizeUnknown || (wav.sizes_left_open && size == kSizeLeftOpen);
  const int64_t declared_end = sound_to_end ? kHuge : body + size;
  if (container) {
    wav.sizes_left_open = size == kSizeLeftOpen;
    wav.container_end = wav.sizes_left_open ? kHuge : end;
    FourCC form = FourCC::None;
    return reader.ReadLE(form) ? Result::Ok : Result::EndOfData;
  }
  const bool sound = aiff ? id == "SSND"_cc : id == "data"_cc;
  if (sound) wav.sound_chunk = body - 8;
  if (!aiff && id == "data"_cc) {
    StartSound(wav, reader, declared_end);
    return Result::Ok;
  }
  if (aiff && id == "SSND"_cc) {
    uint32_t offset = 0;
    if (!reader.ReadBE(offset, Pad<4>{}) || !reader.Skip(offset)) return Result::EndOfData;
    StartSound(wav, reader, declared_end);
    return Result::Ok;
  }
  // The section skips the rest of the chunk; one that runs past the input is damaged, and is
  // skipped no further than the container.
  const int64_t skip_end = end <= InputEnd(wav, reader) ? end : std::min(end, wav.container_end);
  const Section section(reader, skip_end - body);
  switch (Code(aiff ? FourCC::None : id)) {
    case Code("fmt "_cc): ReadWaveFormat(wav, reader, size); break;
    case Code("fact"_cc): {
      uint32_t frames = 0;
      if (reader.ReadLE(frames)) wav.frame_count = frames;
      break;
    }
    default: break;
  }
  switch (Code(aiff ? id : FourCC::None)) {
    case Code("COMM"_cc): ReadCommon(wav, reader); break;
    case Code("NAME"_cc): ReadComment(wav, reader, CommentCode::Title); break;
    case Code("AUTH"_cc): ReadComment(wav, reader, CommentCode::Author); break;
    case Code("(c) "_cc): ReadComment(wav, reader, CommentCode::Copyright); break;
    default: break;
  }
  return Result::Ok;
}

/// AIFF's chunks may come in any order: a description that follows the sound is looked for past
/// it, and then the sound is started again.
void DescribeFromAfterTheSound(CWavFormat& wav, FormatReader& reader) {
  const int64_t chunk = wav.sound_chunk;
  const int64_t after = wav.sound_end + (wav.sound_end - chunk) % 2;
  if (wav.sound_end >= InputEnd(wav, reader) || !reader.Seek(after)) return;
  wav.sound_start.reset();
  while (wav.streams.empty() && !wav.sound_start) {
    if (ReadChunk(wav, reader) == Result::EndOfData) break;
  }
  wav.sound_start.reset();
  if (reader.Seek(chunk)) std::ignore = ReadChunk(wav, reader);
}

Result WavInit(CWavFormat& wav) {
  wav.sound_start.reset();
  wav.sound_end = -1;
  wav.container_end = kHuge;
  wav.frame_count = -1;
  wav.sizes_left_open = false;
  wav.sound_chunk = -1;
  FormatReader& reader = wav.reader();
  // The header is read up to the sound, so that a file that can't play is refused at once.
  while (!wav.sound_start) {
    if (ReadChunk(wav, reader) == Result::EndOfData) break;
  }
  if (wav.sound_start && wav.streams.empty()) DescribeFromAfterTheSound(wav, reader);
  if (!wav.sound_start || wav.streams.empty()) return Result::NotSupported;
  return Result::Ok;
}

Result WavReadPacket(CWavFormat& wav, FormatReader& reader, MediaPacket& packet) {
  const int64_t position = reader.position();
  if (!wav.sound_start || position < *wav.sound_start) return ReadChunk(wav, reader);
  if (position >= wav.sound_end || wav.streams.empty()) return Result::EndOfData;
  FormatStream& stream = *wav.streams.front();
  int64_t count = std::min(wav.sound_end - position, kPieceBytes);
  // Whole sample frames, so that every piece can be decoded by itself.
  const int64_t align = stream.format.audio.block_align;
  if (align > 1 && count >= align) count -= count % align;
  packet.data = reader.ReadUpTo(count);
  if (packet.data.empty()) return Result::EndOfData;
  packet.stream = &stream;
  if (position == *wav.sound_start) {
    packet.time = 0;
  } else {
    packet.time = stream.format.byte_rate > 0
                      ? ToTicks(position - *wav.sound_start, stream.format.byte_rate)
                      : kNoTime;
  }
  return Result::Ok;
}

Result WavSeek(CWavFormat& wav, const SeekRequest& request) {
  if (!wav.sound_start || wav.streams.empty()) {
    if (request.time > 0 || request.position > 0) return Result::NotSupported;
    return Format_Seek(wav, 0);
  }
  const PacketFormat& format = wav.streams.front()->format;
  int64_t offset = request.position >= 0 ? request.position - *wav.sound_start : -1;
  if (request.position < 0) {
    if (request.time > 0 && format.byte_rate <= 0) return Result::NotSupported;
    offset = FromTicks(std::max<Ticks>(request.time, 0), format.byte_rate);
  }
  const int64_t align = format.audio.block_align;
  if (align > 1) offset -= offset % align;
  offset = std::clamp<int64_t>(offset, 0, wav.sound_end - *wav.sound_start);
  return Format_Seek(wav, *wav.sound_start + offset);
}

void WavCreate(CWavFormat& wav) {
  wav.recognise = WavRecognise;
  wav.init = WavInit;
  wav.read_packet = WavReadPacket;
  wav.seek = WavSeek;
}

}  // namespace

void WavRegister() {
  NodeRegisterClass({kWavClass, kFormatClass, 995, NewInstance<CWavFormat>, WavCreate});
  // The same node: it tells the two apart by its class.
  NodeRegisterClass({kAiffClass, kWavClass, 995, nullptr, {}});
}

void WavUnregister() {
  NodeUnRegisterClass(kAiffClass);
  NodeUnRegisterClass(kWavClass);
}

}  // namespace splitter
