// The base of bare sound streams: it finds where the sound begins and ends, and cuts it into
// packets of any size, of which only the first after a seek has a time.
#include "engine/raw_audio.h"

#include <array>

#include "engine/mpeg_audio.h"

namespace engine {
namespace {

constexpr int64_t kPacketBytes = 4096;
/// How far into the data the first MPEG frame is looked for.
constexpr int64_t kSyncSearch = 64 * 1024;
/// An ID3v2 tag's header, and its footer where a flag says that one follows.
constexpr size_t kId3v2HeaderSize = 10;
constexpr uint8_t kId3v2FooterFlag = 0x10;
/// An ID3v1 tag: the file's last 128 bytes, from "TAG".
constexpr int64_t kId3v1Size = 128;

/// Passes over the ID3v2 tags at the reader's position.
void SkipId3v2(FormatReader& reader) {
  for (;;) {
    const Bytes head = reader.PeekBuffer(kId3v2HeaderSize);
    if (head.size() < kId3v2HeaderSize || head[0] != 'I' || head[1] != 'D' || head[2] != '3')
      return;
    // Four bytes of seven bits each.
    const int64_t size = int64_t{head[6] & 0x7F} << 21 | int64_t{head[7] & 0x7F} << 14 |
                         int64_t{head[8] & 0x7F} << 7 | (head[9] & 0x7F);
    const auto header = static_cast<int64_t>(kId3v2HeaderSize);
    const int64_t footer = (head[5] & kId3v2FooterFlag) ? header : 0;
    if (!reader.Skip(header + size + footer)) return;
  }
}

/// Moves the reader to the first of two MPEG audio frames in a row, and gives its header.
std::optional<MpegAudioHeader> FindFrames(FormatReader& reader) {
  const int64_t start = reader.position();
  const Bytes bytes = reader.PeekBuffer(kSyncSearch);
  for (size_t offset = 0; offset + 4 <= bytes.size(); ++offset) {
    const std::optional<MpegAudioHeader> header = ParseMpegAudioHeader(bytes.subspan(offset));
    if (!header) continue;
    const size_t next = offset + static_cast<size_t>(header->frame_bytes);
    if (next + 4 <= bytes.size() && !ParseMpegAudioHeader(bytes.subspan(next))) continue;
    if (!reader.Seek(start + static_cast<int64_t>(offset))) return std::nullopt;
    return header;
  }
  return std::nullopt;
}

Result RawAudioRead(CRawAudio& audio, FormatReader& reader, MediaPacket& packet) {
  const int64_t left = std::min(kPacketBytes, audio.data_end - reader.position());
  if (left <= 0 || audio.streams.empty()) return Result::EndOfData;
  packet.data = reader.ReadUpTo(left);
  if (packet.data.empty()) return Result::EndOfData;
  packet.stream = audio.streams.front().get();
  packet.time = std::exchange(audio.next_time, kNoTime);
  return Result::Ok;
}

}  // namespace

Result RawAudioInit(CRawAudio& audio) {
  FormatReader& reader = audio.reader();
  SkipId3v2(reader);
  if (const std::optional<int64_t> length = reader.Length()) {
    audio.data_end = *length;
    std::array<uint8_t, 3> tag{};
    if (*length >= kId3v1Size && reader.ReadAt(*length - kId3v1Size, tag) == tag.size() &&
        tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G') {
      audio.data_end = *length - kId3v1Size;
    }
  }
  FormatStream* stream = Format_AddStream(audio);
  if (!stream) return Result::NoMemory;
  PacketFormat& format = stream->format;
  format.type = PacketType::Audio;
  format.audio.tag = audio.tag;
  if (audio.tag == AudioTag::Mp3 || audio.tag == AudioTag::Mpeg) {
    const std::optional<MpegAudioHeader> header = FindFrames(reader);
    if (!header) {
      Format_RemoveStream(audio);
      return Result::NotSupported;
    }
    format.audio.tag = header->layer == 3 ? AudioTag::Mp3 : AudioTag::Mpeg;
    format.audio.sample_rate = header->sample_rate;
    format.audio.channels = header->channels;
    format.byte_rate = header->bit_rate / 8;
  }
  audio.data_start = reader.position();
  audio.byte_rate = format.byte_rate;
  audio.next_time = 0;
  audio.header_complete = true;
  Format_PrepairStream(*stream);
  return Result::Ok;
}

Result RawAudioSeek(CRawAudio& audio, const SeekRequest& request) {
  const int64_t rate = audio.byte_rate;
  int64_t position = request.position;
  if (position < 0) {
    if (rate <= 0 && request.time > 0) return Result::NotSupported;
    position = audio.data_start + MulDiv64(std::max<Ticks>(request.time, 0), rate, kTicksPerSecond);
  }
  position = std::clamp(position, audio.data_start, std::max(audio.data_start, audio.data_end));
  if (!audio.reader().Seek(position)) return Result::NotSupported;
  Format_AfterSeek(audio);
  audio.next_time = request.time >= 0
                        ? request.time
                        : MulDiv64(position - audio.data_start, kTicksPerSecond, rate);
  return Result::Ok;
}

void CreateRawAudio(Node& node) {
  auto& audio = static_cast<CRawAudio&>(node);
  audio.init = RawAudioInit;
  audio.read_packet = RawAudioRead;
  audio.seek = RawAudioSeek;
}

}  // namespace engine
