#include "plugins/splitter/mpeg_ps.h"

#include <algorithm>

#include "engine/errors.h"

namespace splitter {
namespace {

using namespace engine;

constexpr int64_t kStartCodeSearch = 16384;
constexpr int64_t kStampRate = 90000;

enum StartCode : uint32_t {
  kPack = 0x1BA,
  kSystemHeader = 0x1BB,
  kPrivate1 = 0x1BD,
  kPadding = 0x1BE,
  kPrivate2 = 0x1BF,
  kFirstAudio = 0x1C0,
  kLastAudio = 0x1DF,
  kFirstVideo = 0x1E0,
  kLastVideo = 0x1EF,
};

bool IsPes(uint32_t code) {
  return code == kPrivate1 || (code >= kFirstAudio && code <= kLastVideo);
}

Match MpegRecognise(CMpegFormat&, Bytes head) {
  if (head.size() < 4 || head[0] != 0 || head[1] != 0 || head[2] != 1) return Match::No;
  const uint32_t code = 0x100u | head[3];
  if (code == kPack) return Match::Certain;
  return code == kSystemHeader || IsPes(code) ? Match::Possible : Match::No;
}

/// The next start code, with the reader after it; none within the search's reach.
std::optional<uint32_t> FindStartCode(FormatReader& reader) {
  const Bytes bytes = reader.PeekBuffer(kStartCodeSearch);
  for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
    if (bytes[at + 2] > 1) {
      at += 2;
      continue;
    }
    if (bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1) {
      const uint32_t code = 0x100u | bytes[at + 3];
      std::ignore = reader.Skip(static_cast<int64_t>(at) + 4);
      return code;
    }
  }
  // Keep the last bytes, which may begin a code that the next call sees whole.
  std::ignore = reader.Skip(std::max<int64_t>(std::ssize(bytes) - 3, bytes.empty() ? 0 : 1));
  return std::nullopt;
}

/// A 33-bit time stamp whose first byte has been read.
std::optional<int64_t> ReadStamp(FormatReader& reader, uint8_t first) {
  uint16_t middle = 0, low = 0;
  if (!reader.ReadBE(middle, low)) return std::nullopt;
  return int64_t{first >> 1 & 7} << 30 | int64_t{middle >> 1} << 15 | low >> 1;
}

struct PesHeader {
  std::optional<int64_t> presentation;
  std::optional<int64_t> decode;  ///< Given where it differs from the presentation.
  bool scrambled = false;

  /// The packet's time: its decode time.
  std::optional<int64_t> stamp() const { return decode ? decode : presentation; }
};

/// Reads the header of a PES packet up to its payload; none when it is damaged.
std::optional<PesHeader> ReadPesHeader(FormatReader& reader) {
  PesHeader header;
  std::optional<uint8_t> byte = reader.ReadByte();
  while (byte && *byte == 0xFF) byte = reader.ReadByte();  // Stuffing.
  if (!byte) return std::nullopt;
  if ((*byte & 0xC0) == 0x40) {  // Buffer size.
    if (!reader.Skip(1) || !(byte = reader.ReadByte())) return std::nullopt;
  }
  if ((*byte & 0xE0) == 0x20) {
    header.presentation = ReadStamp(reader, *byte);
    if (!header.presentation) return std::nullopt;
    if (*byte & 0x10) {
      const std::optional<uint8_t> next = reader.ReadByte();
      if (!next || !(header.decode = ReadStamp(reader, *next))) return std::nullopt;
    }
  } else if ((*byte & 0xC0) == 0x80) {
    if ((*byte & 0xF0) != 0x80) {
      header.scrambled = true;
      return header;
    }
    uint8_t flags = 0, length = 0;
    if (!reader.ReadBE(flags, length)) return std::nullopt;
    const int64_t end = reader.position() + length;
    if (length > reader.Remaining()) return std::nullopt;
    for (const uint8_t flag : {0x80, 0x40}) {
      if (!(flags & flag)) continue;
      std::optional<int64_t>& stamp = flag == 0x80 ? header.presentation : header.decode;
      const std::optional<uint8_t> first = reader.ReadByte();
      if (!first || !(stamp = ReadStamp(reader, *first))) return std::nullopt;
    }
    if (!reader.Seek(end)) return std::nullopt;
  }
  return header;
}

constexpr int kLpcmRates[] = {48000, 96000, 44100, 32000};
constexpr int kLpcmBits[] = {16, 20, 24, 0};
constexpr int kLpcmSampleBytes = 3;  ///< Of 20 and 24 bits, as the PCM codec takes them.

bool IsAc3(uint32_t id) { return id >= 0x80 && id <= 0x9F; }
bool IsLpcm(uint32_t id) { return id >= 0xA0 && id <= 0xBF; }

/// DVD linear PCM of 20 or 24 bits stores each pair of sample frames in groups of four samples
/// (or fewer at the pair's end): the top 16 bits of each sample, then the rest of each, a nibble or
/// a byte. A pair may span two packets.
struct CLpcmStream : FormatStream {
  std::vector<uint8_t> held;  ///< The start of a pair that the next packet completes.
};

constexpr size_t kLpcmGroup = 4;

/// The bytes of `samples` samples in one group.
size_t LpcmGroupBytes(size_t samples, int bits) { return 2 * samples + samples * (bits - 16) / 8; }

/// Writes a group of `samples` samples as three big-endian bytes each; the end of what it wrote.
uint8_t* UnpackLpcmGroup(const uint8_t* group, size_t samples, int bits, uint8_t* out) {
  const uint8_t* low = group + 2 * samples;
  for (size_t i = 0; i < samples; ++i) {
    int32_t value = static_cast<int16_t>(group[2 * i] << 8 | group[2 * i + 1]);
    if (bits == 24) {
      value = value * 256 + low[i];
    } else {
      value = value * 16 + (i % 2 ? low[i / 2] & 15 : low[i / 2] >> 4);
    }
    const auto word = static_cast<uint32_t>(value);
    *out++ = static_cast<uint8_t>(word >> 16);
    *out++ = static_cast<uint8_t>(word >> 8);
    *out++ = static_cast<uint8_t>(word);
  }
  return out;
}

/// The whole pairs of `data`, after what was held, as samples of three big-endian bytes each.
std::vector<uint8_t> UnpackLpcm(CLpcmStream& stream, const BlockRef& data) {
  const int bits = stream.format.audio.bits;
  const size_t samples = 2 * static_cast<size_t>(stream.format.audio.channels);
  const size_t pair = LpcmGroupBytes(samples, bits);
  std::vector<uint8_t>& bytes = stream.held;
  for (const BlockRef::Piece& piece : data.pieces()) {
    bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
  }
  const size_t pairs = bytes.size() / pair;
  std::vector<uint8_t> unpacked(pairs * samples * kLpcmSampleBytes);
  uint8_t* out = unpacked.data();
  for (size_t at = 0; at < pairs * pair;) {
    for (size_t done = 0; done < samples;) {
      const size_t group = std::min(kLpcmGroup, samples - done);
      out = UnpackLpcmGroup(bytes.data() + at, group, bits, out);
      at += LpcmGroupBytes(group, bits);
      done += group;
    }
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(pairs * pair));
  return unpacked;
}

bool BeginsWith(Bytes bytes, size_t at, uint8_t code) {
  return bytes.size() >= at + 4 && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 &&
         bytes[at + 3] == code;
}

/// MPEG-4 visual begins with a visual object sequence, or a video object and its layer.
FourCC VideoFourCC(FormatReader& reader) {
  const Bytes head = reader.PeekBuffer(8);
  if (head.size() < 8) return "MPEG"_cc;
  if (BeginsWith(head, 0, 0xB0) || BeginsWith(head, 0, 0x20) ||
      (BeginsWith(head, 0, 0x00) && BeginsWith(head, 4, 0x20))) {
    return "MP4V"_cc;
  }
  return "MPEG"_cc;
}

/// The headers before the first picture of MPEG-4 visual, which a decoder started after a seek
/// needs: the stream gives them only once.
std::vector<uint8_t> Mpeg4Headers(FormatReader& reader) {
  constexpr size_t kMaxHeaders = 1024;
  const Bytes payload = reader.PeekBuffer(std::min<int64_t>(reader.Remaining(), kMaxHeaders));
  for (size_t at = 0; at + 4 <= payload.size(); ++at) {
    if (BeginsWith(payload, at, 0xB6)) return {payload.begin(), payload.begin() + at};
  }
  return {};
}

/// Whether a picture that needs no other begins in a video packet. Such a picture need not be the
/// first in its packet, but a seek that lands there loses little.
bool HoldsKeyPicture(const BlockRef& data, FourCC fourcc) {
  const uint8_t picture_code = fourcc == "MP4V"_cc ? 0xB6 : 0x00;
  uint32_t window = 0xFFFFFFFF;
  int after_code = -1;  // Bytes since a picture start code, while they matter.
  for (const BlockRef::Piece& piece : data.pieces()) {
    for (const uint8_t byte : piece.bytes) {
      if (after_code >= 0) {
        ++after_code;
        if (picture_code == 0xB6) {
          if (byte >> 6 == 0) return true;  // An intra video object plane.
          after_code = -1;
        } else if (after_code == 2) {
          if ((byte >> 3 & 7) == 1) return true;  // An intra picture.
          after_code = -1;
        }
      }
      window = window << 8 | byte;
      if ((window & 0xFFFFFF00) == 0x100 && (window & 0xFF) == picture_code) after_code = 0;
    }
  }
  return false;
}

FormatStream* AddStream(CMpegFormat& mpeg, FormatReader& reader, uint32_t id, uint8_t lpcm) {
  PacketFormat format;
  if (IsAc3(id)) {
    format.type = PacketType::Audio;
    format.audio.tag = AudioTag::Ac3;
  } else if (IsLpcm(id)) {
    format.type = PacketType::Audio;
    AudioFormat& audio = format.audio;
    audio.tag = AudioTag::Pcm;
    audio.big_endian = true;
    audio.sample_rate = kLpcmRates[lpcm >> 4 & 3];
    audio.channels = (lpcm & 7) + 1;
    audio.bits = kLpcmBits[lpcm >> 6 & 3];
    if (audio.bits == 0) return nullptr;
    format.byte_rate = int64_t{audio.sample_rate} * audio.channels * audio.bits / 8;
  } else if (id >= kFirstAudio && id <= kLastAudio) {
    format.type = PacketType::Audio;
    format.audio.tag = AudioTag::Mpeg;
  } else if (id >= kFirstVideo && id <= kLastVideo) {
    format.type = PacketType::Video;
    format.video.fourcc = VideoFourCC(reader);
    if (format.video.fourcc == "MP4V"_cc) format.extra = Mpeg4Headers(reader);
    format.video.fragmented = true;  // A PES packet need not hold a whole picture.
  } else {
    return nullptr;
  }
  FormatStream* stream = IsLpcm(id) ? Format_AddStream<CLpcmStream>(mpeg) : Format_AddStream(mpeg);
  if (!stream) return nullptr;
  stream->number = static_cast<int>(id);
  stream->format = std::move(format);
  Format_PrepairStream(*stream);
  return stream;
}

Result MpegInit(CMpegFormat& mpeg) {
  mpeg.start_time.reset();
  mpeg.error_shown = false;
  mpeg.data_start = 0;
  return Result::Ok;
}

Result MpegReadPacket(CMpegFormat& mpeg, FormatReader& reader, MediaPacket& packet) {
  const std::optional<uint32_t> code = FindStartCode(reader);
  if (!code) return Result::Ok;
  if (*code == kPadding || *code == kPrivate2) {
    uint16_t length = 0;
    if (reader.ReadBE(length))
      std::ignore = reader.Skip(std::min<int64_t>(length, reader.Remaining()));
    return Result::Ok;
  }
  if (!IsPes(*code)) return Result::Ok;
  uint16_t length = 0;
  if (!reader.ReadBE(length)) return Result::Ok;
  // The rest of the packet is passed over whatever happens in it.
  const Section body(reader, length);
  const std::optional<PesHeader> header = ReadPesHeader(reader);
  if (!header) return Result::Ok;
  if (header->scrambled) {
    if (!std::exchange(mpeg.error_shown, true) && mpeg.host) {
      ShowError(*mpeg.host, FormatError::MpegScrambled);
    }
    return Result::EndOfData;
  }
  uint32_t id = *code;
  uint8_t lpcm = 0;
  if (*code == kPrivate1) {
    const std::optional<uint8_t> sub = reader.ReadByte();
    if (!sub) return Result::Ok;
    id = *sub;
    if ((IsAc3(id) || IsLpcm(id)) && !reader.Skip(3)) return Result::Ok;
    if (IsLpcm(id) && !reader.ReadBE(Pad<1>{}, lpcm, Pad<1>{})) return Result::Ok;
  }
  const auto ticks = [](std::optional<int64_t> stamp) {
    return stamp ? ToTicks(*stamp, kStampRate) : kNoTime;
  };
  Ticks time = ticks(header->stamp());
  FormatStream* stream = Format_FindStream(mpeg, static_cast<int>(id));
  if (!stream) {
    if (time < 0) return Result::Ok;
    if (!mpeg.start_time) mpeg.start_time = time;
    stream = AddStream(mpeg, reader, id, lpcm);
    if (!stream) return Result::Ok;
  }
  const auto from_start = [&mpeg](Ticks at) {
    return at >= 0 ? std::max<Ticks>(at - mpeg.start_time.value_or(0), 0) : kNoTime;
  };
  time = from_start(time);
  // Pictures coded out of their order are seen at their presentation time.
  packet.presentation = from_start(ticks(header->presentation));
  packet.data = reader.ReadUpTo(reader.Remaining());
  if (IsLpcm(id) && stream->format.audio.bits > 16) {
    packet.data = BlockRef(UnpackLpcm(static_cast<CLpcmStream&>(*stream), packet.data));
  }
  packet.stream = stream;
  packet.time = time;
  if (stream->format.type == PacketType::Video) {
    packet.key = HoldsKeyPicture(packet.data, stream->format.video.fourcc);
  }
  return Result::Ok;
}

/// After a jump, a held part of a pair belongs to no sample.
void MpegReleaseStream(CMpegFormat&, FormatStream& stream) {
  if (IsLpcm(static_cast<uint32_t>(stream.number))) static_cast<CLpcmStream&>(stream).held.clear();
}

void MpegCreate(CMpegFormat& mpeg) {
  mpeg.release_stream = MpegReleaseStream;
  mpeg.recognise = MpegRecognise;
  mpeg.init = MpegInit;
  mpeg.read_packet = MpegReadPacket;
  mpeg.seek = Format_SeekByPacket;
}

}  // namespace

void MpegRegister() {
  NodeRegisterClass({kMpegClass, kFormatClass, 990, NewInstance<CMpegFormat>, MpegCreate});
}

void MpegUnregister() { NodeUnRegisterClass(kMpegClass); }

}  // namespace splitter
