/*
 * Reads NSV by alternating between a byte-by-byte marker search and the payloads that a frame
 * header announces. NsvReadPacket is driven by state in CNsvFormat: while the aux, video or audio
 * sizes are non-zero it hands the next payload to Emit, and otherwise it shifts bytes into the
 * marker until a sync or short marker matches. Emit finds or makes the stream by codec, and times
 * the payload. For H.264 the times come from a running count of pictures, which each sync header
 * also notes for the audio that follows.
 */
#include "plugins/splitter/nsv.h"

#include <algorithm>

#include "plugins/splitter/fourcc_code.h"

namespace splitter {
namespace {

using namespace engine;

constexpr uint32_t kFileMarker = 'N' << 24 | 'S' << 16 | 'V' << 8 | 'f';
constexpr uint32_t kSyncMarker = 'N' << 24 | 'S' << 16 | 'V' << 8 | 's';
/// The two bytes EF BE that open a frame without a sync header.
constexpr uint32_t kShortMarker = 0xEFBE;
constexpr uint32_t kNoLength = 0xFFFFFFFF;
// The most one read call searches before it returns NoPacketYet; the marker bytes seen so far stay
// in the state, so the next call goes on where this one stopped.
constexpr int64_t kReadBound = 32768;
constexpr int64_t kMaxAux = 32768;
constexpr int64_t kMaxAudio = 32768;
constexpr int64_t kMaxVideo = 524288;
// The largest auxiliary chunk with its 2-byte length and 4-byte type.
constexpr int64_t kAuxAllowance = 32768 + 6;
constexpr int64_t kAuxHeader = 6;

enum class Payload { Video, Audio, Aux };

// Drops the pending payloads and any half-matched marker, which sends NsvReadPacket back to the
// search. The picture count and H.264 mode stay, so a bad header in mid-stream doesn't restart the
// times.
void Reset(CNsvFormat& nsv) {
  nsv.audio_picture_mark = -1;
  nsv.marker = 0;
  nsv.aux_left = 0;
  nsv.video_left = 0;
  nsv.audio_left = 0;
}

// Needed only at the start and after a seek, when base_time changes too: pictures are counted from
// that base.
void ResetCounting(CNsvFormat& nsv) {
  nsv.h264_window = 0;
  nsv.pictures = 0;
  nsv.h264_mode = false;
  nsv.audio_picture_mark = -1;
  nsv.waiting_for_sync = true;
}

Match NsvRecognise(CNsvFormat&, Bytes head) {
  const std::string_view text = AsChars(head);
  if (text.starts_with("NSVf") || text.starts_with("NSVs")) return Match::Certain;
  // A sync marker further in may be chance, or a stream joined midway, so it is only a possible
  // match.
  return text.find("NSVs") != std::string_view::npos ? Match::Possible : Match::No;
}

Result NsvInit(CNsvFormat& nsv) {
  FormatReader& reader = nsv.reader();
  nsv.data_start = 0;
  Reset(nsv);
  uint32_t marker = 0;
  if (!reader.ReadBE(marker)) return Result::Ok;
  // Without a file header these four bytes may already be the sync marker, so they are kept for
  // the search.
  nsv.marker = marker;
  if (marker == kFileMarker) {
    uint32_t header_size = 0, length = 0;
    if (reader.ReadLE(header_size, Pad<4>{}, length, Pad<4>{}, Pad<8>{})) {
      // With no known length the duration stays unset, and NsvSeek then refuses to seek by time.
      if (length != kNoLength) nsv.duration = MillisecondsToTicks(length);
      if (reader.Seek(header_size)) nsv.data_start = header_size;
    }
    nsv.marker = 0;
  }
  ResetCounting(nsv);
  nsv.base_time = 1;
  return Result::Ok;
}

/// Reads a frame header, which gives the sizes of the frame's payloads.
bool ReadFrameHeader(CNsvFormat& nsv, FormatReader& reader) {
  uint8_t counts = 0;
  uint16_t video = 0, audio = 0;
  if (!reader.ReadLE(counts, video, audio)) return false;
  nsv.marker = 0;
  nsv.aux_left = counts & 0x0F;
  // The size is 20 bits: the upper 16 from the word, the low 4 from the top of the count byte.
  // Counts 0x21 with video 0x0100 give one auxiliary chunk and 256 * 16 + 2 = 4098 bytes, a size
  // that includes the auxiliary chunks.
  nsv.video_left = int64_t{video} * 16 + (counts >> 4);
  nsv.audio_left = audio;
  if (nsv.audio_left > kMaxAudio || nsv.video_left > kMaxVideo + nsv.aux_left * kAuxAllowance) {
    Reset(nsv);  // Implausible: search on.
  }
  return true;
}

bool ReadSyncHeader(CNsvFormat& nsv, FormatReader& reader) {
  uint16_t width = 0, height = 0;
  uint8_t rate = 0;
  int16_t offset = 0;
  if (!reader.ReadLE(nsv.video, nsv.audio, width, height, rate, offset)) return false;
  nsv.width = width;
  nsv.height = height;
  nsv.frame_rate = NsvFrameRate(rate);
  nsv.sync_offset = MillisecondsToTicks(offset);
  // Set before the frame header is read, so that an implausible header clears it again, and before
  // this frame's video is counted, so that the audio is timed from the frame's start.
  nsv.audio_picture_mark = nsv.pictures;
  if (!ReadFrameHeader(nsv, reader)) return false;
  if (nsv.waiting_for_sync && (nsv.video_left > 0 || nsv.audio_left > 0)) {
    nsv.waiting_for_sync = false;
  }
  return true;
}

NsvStream* MakeStream(CNsvFormat& nsv, Payload kind, FourCC fourcc) {
  PacketFormat format;
  if (kind == Payload::Video) {
    format.type = PacketType::Video;
    format.video.width = nsv.width;
    format.video.height = nsv.height;
    format.video.fourcc = UpperFourCC(fourcc);
    format.packet_rate = nsv.frame_rate;
  } else {
    format.type = PacketType::Audio;
    switch (Code(fourcc)) {
      case Code("MP3 "_cc): format.audio.tag = AudioTag::Mp3; break;
      case Code("AAC "_cc):
      case Code("AACP"_cc): format.audio.tag = AudioTag::Aac; break;
      case Code("SPX "_cc): format.audio.tag = AudioTag::Speex; break;
      // Returns before a stream is added, so an unknown audio codec leaves nothing behind and Emit
      // skips its payload.
      default: return nullptr;
    }
  }
  auto* stream = static_cast<NsvStream*>(Format_AddStream(nsv, std::make_unique<NsvStream>()));
  if (!stream) return nullptr;
  stream->number = static_cast<int>(nsv.streams.size()) - 1;
  stream->payload = fourcc;
  stream->format = std::move(format);
  Format_PrepairStream(*stream);
  return stream;
}

NsvStream* FindStream(CNsvFormat& nsv, Payload kind, FourCC fourcc) {
  const PacketType type = kind == Payload::Video ? PacketType::Video : PacketType::Audio;
  for (const auto& stream : nsv.streams) {
    auto& own = static_cast<NsvStream&>(*stream);
    // Compares the code as the file spells it; only the format's copy is in upper case.
    if (own.payload == fourcc && own.format.type == type) return &own;
  }
  return nullptr;
}

/// Counts the H.264 pictures whose first slice begins in `data`.
void CountPictures(CNsvFormat& nsv, const BlockRef& data) {
  for (const BlockRef::Piece& piece : data.pieces()) {
    for (const uint8_t byte : piece.bytes) {
      const uint64_t last = nsv.h264_window & 0xFFFFFFFF;
      const uint64_t type = last & 0x1F;
      if ((last & 0xFFFFFF00) == 0x100 && (type == 1 || type == 5) && (byte & 0x80)) {
        ++nsv.pictures;
      }
      nsv.h264_window = nsv.h264_window << 8 | byte;
    }
  }
  nsv.h264_mode = true;
}

// At 30000/1001 pictures a second, 30000 pictures give 1001 seconds after base_time.
Ticks PictureTime(const CNsvFormat& nsv, int64_t pictures) {
  return MulDiv64(pictures, nsv.frame_rate.denominator * kTicksPerSecond,
                  nsv.frame_rate.numerator) +
         nsv.base_time;
}

Result Emit(CNsvFormat& nsv, FormatReader& reader, Payload kind, FourCC fourcc, int64_t length,
            MediaPacket& packet) {
  const auto skip = [&reader, length] {
    return reader.Skip(length) ? Result::Ok : Result::EndOfData;
  };
  if (nsv.waiting_for_sync || fourcc == "NONE"_cc || fourcc == FourCC::None ||
      kind == Payload::Aux) {
    // Ok here means only that the input moved on: the packet is left unfilled.
    return skip();
  }
  NsvStream* stream = FindStream(nsv, kind, fourcc);
  if (!stream) stream = MakeStream(nsv, kind, fourcc);
  if (!stream) return skip();
  const int64_t position = reader.position();
  if (stream->first_payload < 0) stream->first_payload = position;
  // Only a stream's first payload since the start or a seek gets the base time; later ones carry
  // none unless H.264 counting supplies it.
  Ticks time = position <= stream->first_payload ? nsv.base_time : kNoTime;
  if (nsv.h264_mode && kind == Payload::Video) {
    time = PictureTime(nsv, nsv.pictures);
  } else if (nsv.h264_mode && nsv.audio_picture_mark >= 0) {
    // The exchange uses the mark up, so one audio payload for each sync header is timed.
    time = PictureTime(nsv, std::exchange(nsv.audio_picture_mark, -1)) + nsv.sync_offset;
  }
  packet.data = reader.ReadUpTo(length);
  if (std::ssize(packet.data) < length) return Result::EndOfData;
  packet.stream = stream;
  packet.time = time;
  // Counted after the time is taken, so a payload is timed by the pictures before it.
  if (kind == Payload::Video && UpperFourCC(fourcc) == "H264"_cc) CountPictures(nsv, packet.data);
  return Result::Ok;
}

Result NsvReadPacket(CNsvFormat& nsv, FormatReader& reader, MediaPacket& packet) {
  const int64_t bound = reader.position() + kReadBound;
  while (reader.position() < bound) {
    if (nsv.aux_left > 0) {
      uint16_t length = 0;
      FourCC type = FourCC::None;
      if (!reader.ReadLE(length)) return Result::EndOfData;
      if (length > kMaxAux) {
        Reset(nsv);
        continue;
      }
      if (!reader.ReadLE(type)) return Result::EndOfData;
      --nsv.aux_left;
      // What remains is the video alone: 4098 less 6 and a chunk of 100 leaves 3992. The floor of
      // 0 covers chunks that claim more than the whole.
      nsv.video_left = std::max<int64_t>(nsv.video_left - kAuxHeader - length, 0);
      return Emit(nsv, reader, Payload::Aux, type, length, packet);
    }
    if (nsv.video_left > 0) {
      // The size is cleared before Emit runs, so the payload is never tried twice, whatever Emit
      // returns.
      return Emit(nsv, reader, Payload::Video, nsv.video, std::exchange(nsv.video_left, 0), packet);
    }
    if (nsv.audio_left > 0) {
      return Emit(nsv, reader, Payload::Audio, nsv.audio, std::exchange(nsv.audio_left, 0), packet);
    }
    if (nsv.marker == kSyncMarker) {
      if (!ReadSyncHeader(nsv, reader)) return Result::EndOfData;
      continue;
    }
    if ((nsv.marker & 0xFFFF) == kShortMarker) {
      if (!ReadFrameHeader(nsv, reader)) return Result::EndOfData;
      continue;
    }
    const std::optional<uint8_t> byte = reader.ReadByte();
    if (!byte) return reader.Eof() ? Result::EndOfData : Result::NoPacketYet;
    nsv.marker = nsv.marker << 8 | *byte;
  }
  return Result::NoPacketYet;
}

Result NsvSeek(CNsvFormat& nsv, const SeekRequest& request) {
  int64_t position = request.position;
  if (position < 0) {
    if (request.time < 1) {
      position = nsv.data_start;
    } else {
      if (nsv.duration <= 0 || nsv.file_size < nsv.data_start) return Result::NotSupported;
      // Assumes an even byte rate: a quarter of the duration lands a quarter of the way through
      // the data, usually inside a frame. ResetCounting therefore makes Emit discard payloads
      // until a sync header comes.
      position =
          MulDiv64(request.time, nsv.file_size - nsv.data_start, nsv.duration) + nsv.data_start;
    }
  }
  Reset(nsv);
  ResetCounting(nsv);
  nsv.base_time = request.time < 1 ? kNoTime : request.time;
  // Makes each stream's next payload count as its first, so it takes the new base time.
  for (const auto& stream : nsv.streams) static_cast<NsvStream&>(*stream).first_payload = -1;
  return Format_Seek(nsv, position);
}

void NsvCreate(CNsvFormat& nsv) {
  nsv.recognise = NsvRecognise;
  nsv.init = NsvInit;
  nsv.read_packet = NsvReadPacket;
  nsv.seek = NsvSeek;
}

}  // namespace

Fraction NsvFrameRate(uint8_t code) {
  if (!(code & 0x80)) return {code, 1};
  const int t = (code & 0x7F) >> 2;
  // The 5-bit value divides the base rate below 16 and multiplies it from 16 up. Code 0x84 has t =
  // 1 and base 30, giving 30/2 = 15; 0xC6 has t = 17 and base 25, giving 50.
  Fraction rate = t < 16 ? Fraction{1, t + 1} : Fraction{t - 15, 1};
  switch (code & 3) {
    case 0: rate.numerator *= 30; break;
    case 1:
      rate.numerator *= 30000;
      rate.denominator *= 1001;
      break;
    case 2: rate.numerator *= 25; break;
    default:
      rate.numerator *= 24000;
      rate.denominator *= 1001;
      break;
  }
  return rate;
}

void NsvRegister() {
  NodeRegisterClass({kNsvClass, kFormatClass, 1000, NewInstance<CNsvFormat>, NsvCreate});
}

void NsvUnregister() { NodeUnRegisterClass(kNsvClass); }

}  // namespace splitter
