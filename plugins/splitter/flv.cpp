#include "plugins/splitter/flv.h"

#include <optional>
#include <tuple>
#include <vector>

#include "plugins/splitter/audio_specific_config.h"

namespace splitter {
namespace {

using namespace engine;

constexpr FourCC kFlvClass = "FLV_"_cc;
constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;
constexpr int kKeyFrame = 1;
/// Bytes of a tag before its data: type, size, time stamp and stream id.
constexpr uint32_t kTagHeaderSize = 11;
/// Script tags looked past at the start for the first time stamp.
constexpr int kTagsForTimeBase = 16;

enum class SoundFormat { Pcm = 0, Adpcm = 1, Mp3 = 2, Aac = 10 };
enum class VideoCodec { Flv1 = 2, Vp6Alpha = 5, Avc = 7 };
enum class AvcPacket { SequenceHeader = 0, Nalu = 1, EndOfSequence = 2 };
constexpr uint8_t kAacSequenceHeader = 0;

struct TagHeader {
  int64_t position;  ///< Of the previous-tag-size word before it, where reading can resume.
  uint8_t type;
  uint32_t size;
  int32_t time;  ///< Milliseconds.
};

std::optional<TagHeader> ReadTagHeader(FormatReader& reader) {
  TagHeader tag{reader.position(), 0, 0, 0};
  Uint24 size, stamp;
  uint8_t extension = 0;
  if (!reader.ReadBE(Pad<4>{}, tag.type, size, stamp, extension, Pad<3>{})) return std::nullopt;
  tag.size = size;
  tag.time = static_cast<int32_t>(uint32_t{extension} << 24 | stamp);
  return tag;
}

bool IsAudioOrVideo(const TagHeader& tag) { return tag.type == kAudioTag || tag.type == kVideoTag; }

Match FlvRecognise(CFlvFormat&, Bytes head) {
  return head.size() >= 3 && head[0] == 'F' && head[1] == 'L' && head[2] == 'V' ? Match::Certain
                                                                                : Match::No;
}

Result FlvInit(CFlvFormat& flv) {
  FormatReader& reader = flv.reader();
  std::array<uint8_t, 3> signature{};
  if (reader.Read(signature) < 3) return Result::EndOfData;
  if (signature[0] != 'F' || signature[1] != 'L' || signature[2] != 'V')
    return Result::NotSupported;
  uint32_t header_size = 0;
  if (!reader.ReadBE(Pad<2>{}, header_size)) return Result::EndOfData;
  flv.data_offset = header_size;
  flv.data_start = header_size;
  // A network stream is never read to its end for its size: the engine has set what it knows.
  if (!reader.input() || !IsNetworkStream(*reader.input()) || flv.file_size < 0) {
    if (const std::optional<int64_t> length = reader.Length()) flv.file_size = *length;
  }
  flv.index.clear();
  if (!reader.Seek(flv.data_offset)) return Result::BadData;
  // The first sound or picture is time 0, even when reading starts after a seek.
  for (int tags = 0; tags < kTagsForTimeBase; ++tags) {
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    if (!tag) break;
    if (IsAudioOrVideo(*tag) && tag->size > 0) {
      flv.time_base = tag->time;
      flv.time_base_set = true;
      break;
    }
    if (!reader.Skip(tag->size)) break;
  }
  if (!reader.Seek(flv.data_offset)) return Result::BadData;
  return Result::Ok;
}

FormatStream* FindOrAddStream(CFlvFormat& flv, int number, bool& made) {
  made = false;
  if (FormatStream* stream = Format_FindStream(flv, number)) return stream;
  FormatStream* stream = Format_AddStream(flv);
  if (!stream) return nullptr;
  stream->number = number;
  made = true;
  return stream;
}

/// Milliseconds from the base, which the first audio or video tag sets if Init found none.
int64_t TagMilliseconds(CFlvFormat& flv, const TagHeader& tag) {
  if (!flv.time_base_set) {
    flv.time_base = tag.time;
    flv.time_base_set = true;
  }
  return int64_t{tag.time} - flv.time_base;
}

Ticks TicksFrom(int64_t milliseconds) {
  return MillisecondsToTicks(std::max<int64_t>(milliseconds, 0));
}

std::optional<AudioTag> AudioTagOf(int sound_format) {
  switch (static_cast<SoundFormat>(sound_format)) {
    case SoundFormat::Pcm: return AudioTag::Pcm;
    case SoundFormat::Adpcm: return AudioTag::Adpcm;
    case SoundFormat::Mp3: return AudioTag::Mp3;
    case SoundFormat::Aac: return AudioTag::Aac;
  }
  return std::nullopt;
}

PacketFormat NewFormat(PacketType type) {
  PacketFormat format;
  format.type = type;
  format.packet_rate = {1000, 24};
  return format;
}

/// Fills the packet with what is left of the tag; false when the tag is cut short.
bool Emit(FormatReader& reader, FormatStream& stream, Ticks time, MediaPacket& packet) {
  std::optional<BlockRef> data = reader.ReadAsRef(reader.Remaining());
  if (!data) return false;
  packet.data = std::move(*data);
  packet.stream = &stream;
  packet.time = time;
  return true;
}

/// What an audio tag gives: a packet, nothing (a sequence header, a tag too short), or an error.
std::optional<Result> ReadAudio(CFlvFormat& flv, FormatReader& reader, const TagHeader& tag,
                                uint8_t flags, MediaPacket& packet) {
  bool made = false;
  FormatStream* stream = FindOrAddStream(flv, kFlvAudioStream, made);
  if (!stream) return Result::NoMemory;
  const Ticks time = TicksFrom(TagMilliseconds(flv, tag));
  if (made) {
    const std::optional<AudioTag> audio_tag = AudioTagOf(flags >> 4);
    if (!audio_tag) return Result::NotSupported;
    stream->format = NewFormat(PacketType::Audio);
    AudioFormat& audio = stream->format.audio;
    audio.tag = *audio_tag;
    audio.channels = (flags & 1) + 1;
    audio.sample_rate = 44100 << (flags >> 2 & 3) >> 3;
    audio.bits = 16;
    stream->format.byte_rate = int64_t{audio.sample_rate} * audio.channels * 2;
    if (audio.tag != AudioTag::Aac) Format_PrepairStream(*stream);
  }
  if (stream->format.audio.tag == AudioTag::Aac) {
    const std::optional<uint8_t> aac_packet = reader.ReadByte();
    if (!aac_packet) return std::nullopt;
    if (*aac_packet == kAacSequenceHeader) {
      const std::vector<uint8_t> bytes = reader.ReadUpTo(reader.Remaining()).ToVector();
      AudioSpecificConfig config;
      ParseAudioSpecificConfig(config, bytes);
      if (config.channel_configuration > 7) return Result::Failed;
      stream->format.audio.channels = kChannelsByConfiguration[config.channel_configuration];
      stream->format.audio.sample_rate = config.frequency;
      stream->format.extra = bytes;
      Format_PrepairStream(*stream);
      return std::nullopt;
    }
    // Some writers give no configuration: the tag's flags then describe the sound.
    if (!stream->prepared) Format_PrepairStream(*stream);
  }
  if (!Emit(reader, *stream, time, packet)) return Result::EndOfData;
  return Result::Ok;
}

std::optional<Result> ReadVideo(CFlvFormat& flv, FormatReader& reader, const TagHeader& tag,
                                uint8_t flags, MediaPacket& packet) {
  bool made = false;
  FormatStream* stream = FindOrAddStream(flv, kFlvVideoStream, made);
  if (!stream) return Result::NoMemory;
  const int64_t milliseconds = TagMilliseconds(flv, tag);
  if (made) {
    stream->format = NewFormat(PacketType::Video);
    switch (static_cast<VideoCodec>(flags & 15)) {
      case VideoCodec::Flv1: stream->format.video.fourcc = "FLV1"_cc; break;
      case VideoCodec::Avc: stream->format.video.fourcc = "FAVC"_cc; break;
      case VideoCodec::Vp6Alpha: return std::nullopt;
      default: return Result::NotSupported;
    }
  }
  std::optional<int64_t> composition;
  if (stream->format.video.fourcc == "FAVC"_cc) {
    uint8_t avc_packet = 0;
    Uint24 offset;
    if (!reader.ReadBE(avc_packet, offset)) return std::nullopt;
    composition = static_cast<int32_t>(offset << 8) >> 8;
    switch (static_cast<AvcPacket>(avc_packet)) {
      case AvcPacket::EndOfSequence: return std::nullopt;
      case AvcPacket::SequenceHeader:
        stream->format.extra = reader.ReadUpTo(reader.Remaining()).ToVector();
        Format_PrepairStream(*stream);
        return std::nullopt;
      case AvcPacket::Nalu: break;
    }
  }
  // Also a stream whose first tag ended its sequence, or was cut: its configuration may come in
  // its pictures.
  if (!stream->prepared && stream->format.video.fourcc != FourCC::None) {
    Format_PrepairStream(*stream);
  }
  if (!Emit(reader, *stream, TicksFrom(milliseconds), packet)) return Result::EndOfData;
  // Pictures coded out of their order are seen at their composition time.
  if (composition) packet.presentation = TicksFrom(milliseconds + *composition);
  packet.key = flags >> 4 == kKeyFrame;
  if (packet.key) {
    flv.last_key = tag.position;
    FlvAddKeyframe(flv, tag.position);
  }
  return Result::Ok;
}

Result FlvReadPacket(CFlvFormat& flv, FormatReader& reader, MediaPacket& packet) {
  for (;;) {
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    if (!tag) return Result::EndOfData;
    if (tag->size == 0) continue;
    const Section body(reader, tag->size);
    if (body.cut_short()) return Result::EndOfData;
    if (!IsAudioOrVideo(*tag)) continue;
    const std::optional<uint8_t> flags = reader.ReadByte();
    if (!flags) return Result::EndOfData;
    const std::optional<Result> result = tag->type == kAudioTag
                                             ? ReadAudio(flv, reader, *tag, *flags, packet)
                                             : ReadVideo(flv, reader, *tag, *flags, packet);
    if (result) return *result;
  }
}

/// How far back in time a walk for the sound playing at a picture goes before it gives up.
constexpr int64_t kSoundAheadMilliseconds = 10000;
/// The first piece read for it, which doubles up to the largest.
constexpr int64_t kFirstWalkPiece = 64 * 1024;
constexpr int64_t kLargestWalkPiece = 4 * 1024 * 1024;

/// Seeks to a place where a seek may land, with the bytes just before it read on the way: the walk
/// back for the sound playing there then finds them at hand, and a network stream is asked once.
bool SeekToPlace(CFlvFormat& flv, int64_t position) {
  FormatReader& reader = flv.reader();
  const int64_t before = std::max(flv.data_offset, position - kFirstWalkPiece);
  if (before < position && reader.Seek(before)) std::ignore = reader.PeekBuffer(1);
  return reader.Seek(position);
}

/// A tag where a seek may land, and its time.
struct Place {
  int64_t position = 0;
  Ticks time = 0;
};

/// Where a seek may land, as a scan finds it: the last key picture that is no sequence header or
/// end of sequence, and the last sound, for a file without pictures.
struct Targets {
  std::optional<Place> picture, sound;
  bool saw_pictures = false;

  std::optional<Place> Best(bool has_video) const {
    return has_video || saw_pictures ? picture : sound;
  }
};

/// A tag's time from the base as it stands: unlike TagMilliseconds, tags that a scan meets
/// mid-file never set it.
Ticks TagTime(const CFlvFormat& flv, const TagHeader& tag) {
  return TicksFrom(int64_t{tag.time} - flv.time_base);
}

void Consider(CFlvFormat& flv, FormatReader& reader, const TagHeader& tag, Targets& targets) {
  const std::optional<uint8_t> flags = reader.ReadByte();
  if (!flags) return;
  if (tag.type == kAudioTag) {
    targets.sound = {tag.position, TagTime(flv, tag)};
    return;
  }
  targets.saw_pictures = true;
  if (*flags >> 4 != kKeyFrame) return;
  if (static_cast<VideoCodec>(*flags & 15) == VideoCodec::Avc) {
    const std::optional<uint8_t> avc_packet = reader.ReadByte();
    if (!avc_packet || static_cast<AvcPacket>(*avc_packet) != AvcPacket::Nalu) return;
  }
  targets.picture = {tag.position, TagTime(flv, tag)};
  flv.last_key = tag.position;
  FlvAddKeyframe(flv, tag.position);
}

/// Scans at least one tag, then on while the reader is before `until`; or, with `until` none, up
/// to the first place to land.
Targets Scan(CFlvFormat& flv, std::optional<int64_t> until, bool has_video) {
  FormatReader& reader = flv.reader();
  Targets targets;
  for (bool first = true;; first = false) {
    if (until ? !first && reader.position() >= *until : targets.Best(has_video).has_value()) break;
    if (flv.host && flv.host->stop.stop_requested()) break;
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    if (!tag) break;
    if (tag->size == 0) continue;
    const Section body(reader, tag->size);
    if (IsAudioOrVideo(*tag)) Consider(flv, reader, *tag, targets);
  }
  return targets;
}

/// From the reader's position on, the last place to land whose tag is not later than `time`.
std::optional<Place> LastNotAfter(CFlvFormat& flv, Ticks time, bool has_video) {
  FormatReader& reader = flv.reader();
  Targets targets;
  // Sound laid ahead of the pictures comes before them with later times: only the kind of tag
  // landed on ends the walk.
  const uint8_t landing_type = has_video ? kVideoTag : kAudioTag;
  for (;;) {
    if (flv.host && flv.host->stop.stop_requested()) break;
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    if (!tag) break;
    if (tag->size == 0) continue;
    if (tag->type == landing_type && TagTime(flv, *tag) > time) break;
    const Section body(reader, tag->size);
    if (IsAudioOrVideo(*tag)) Consider(flv, reader, *tag, targets);
  }
  return targets.Best(has_video);
}

/// A position stands for a time only as far as the bytes come evenly: the last place to land at
/// or before the time, before or after the place found. The place's time, where a scan read it,
/// spares going back for it.
int64_t NotAfter(CFlvFormat& flv, int64_t landing, std::optional<Ticks> landing_time, Ticks time,
                 bool has_video) {
  FormatReader& reader = flv.reader();
  const auto later = [&](int64_t position) {
    if (!SeekToPlace(flv, position)) return false;
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    return tag && TagTime(flv, *tag) > time;
  };
  if (landing_time ? *landing_time <= time : !later(landing)) {
    if (!reader.Seek(landing)) return landing;
    const std::optional<Place> last = LastNotAfter(flv, time, has_video);
    return last ? last->position : landing;
  }
  int64_t from = flv.data_offset;
  for (auto entry = flv.index.rbegin(); entry != flv.index.rend(); ++entry) {
    if (*entry < landing && !later(*entry)) {
      from = *entry;
      break;
    }
  }
  if (!reader.Seek(from)) return landing;
  const std::optional<Place> last = LastNotAfter(flv, time, has_video);
  return last ? last->position : from;
}

/// Where to read from so that the sound playing when the picture at `landing` is seen comes too:
/// a recorder may lay its sound ahead of the pictures, before them in the file. Walks back by the
/// previous-tag-size words, as long as they name the tags before, to the last sound tag that
/// starts no later than the picture.
int64_t SoundPlayingAt(CFlvFormat& flv, int64_t landing, int64_t milliseconds) {
  FormatReader& reader = flv.reader();
  // The bytes before are read forward a piece at a time, each twice the last, so that a network
  // stream answers a few requests rather than one a tag.
  int64_t at_hand = landing;
  int64_t piece_size = kFirstWalkPiece;
  std::vector<uint8_t> piece;
  for (int64_t position = landing; position > flv.data_offset;) {
    if (flv.host && flv.host->stop.stop_requested()) break;
    uint32_t previous_size = 0;
    if (!reader.Seek(position) || !reader.ReadBE(previous_size)) break;
    const int64_t previous = position - int64_t{previous_size} - 4;
    if (previous_size < kTagHeaderSize || previous < flv.data_offset) break;
    const int64_t from = std::max(flv.data_offset, std::min(previous, at_hand - piece_size));
    // A tag larger than the largest piece is looked at alone.
    if (previous < at_hand && at_hand - from <= kLargestWalkPiece) {
      piece_size = std::min(piece_size * 2, kLargestWalkPiece);
      piece.resize(static_cast<size_t>(at_hand - from));
      if (!reader.Seek(from) || reader.Read(piece) != piece.size()) break;
      at_hand = from;
    } else {
      at_hand = std::min(at_hand, previous);
    }
    if (!reader.Seek(previous)) break;
    const std::optional<TagHeader> tag = ReadTagHeader(reader);
    if (!tag || tag->size + kTagHeaderSize != previous_size) break;
    const int64_t at = TagMilliseconds(flv, *tag);
    if (IsAudioOrVideo(*tag) && at < milliseconds - kSoundAheadMilliseconds) break;
    if (tag->type == kAudioTag && tag->size > 0 && at <= milliseconds) return previous;
    position = previous;
  }
  return landing;
}

/// When the picture of a tag is decoded and when it is seen, in milliseconds.
struct PictureTimes {
  int64_t decoded;
  int64_t seen;
};

/// The times of the picture of the tag at the reader: H.264 pictures may be seen after they are
/// decoded. None when the tag holds no picture.
std::optional<PictureTimes> ReadPictureTimes(CFlvFormat& flv, FormatReader& reader) {
  const std::optional<TagHeader> tag = ReadTagHeader(reader);
  if (!tag || tag->type != kVideoTag) return std::nullopt;
  const int64_t milliseconds = TagMilliseconds(flv, *tag);
  uint8_t flags = 0, avc_packet = 0;
  Uint24 composition;
  if (tag->size == 0 || !reader.ReadBE(flags) ||
      static_cast<VideoCodec>(flags & 15) != VideoCodec::Avc ||
      !reader.ReadBE(avc_packet, composition)) {
    return PictureTimes{milliseconds, milliseconds};
  }
  return PictureTimes{milliseconds, milliseconds + (static_cast<int32_t>(composition << 8) >> 8)};
}

Result FlvSeek(CFlvFormat& flv, const SeekRequest& request) {
  FormatReader& reader = flv.reader();
  const int64_t target = std::max(request.position, flv.data_offset);
  const int64_t current = reader.position();
  const std::vector<int64_t>& index = flv.index;
  // The start is every stream's start, also where the first picture is seen later.
  if (target == flv.data_offset) {
    if (!reader.Seek(target)) return Result::NotSupported;
    Format_AfterSeek(flv);
    return Result::Ok;
  }
  // Where to scan from, and whether a key picture stands there.
  int64_t start = flv.data_offset;
  bool start_is_target = true;
  if (target < current) {
    for (auto entry = index.rbegin(); entry != index.rend(); ++entry) {
      if (*entry < target) {
        start = *entry;
        break;
      }
    }
  } else if (!index.empty()) {
    const auto after = std::ranges::upper_bound(index, target);
    start = after == index.begin() ? flv.data_offset : *std::prev(after);
  } else {
    start = current;
    start_is_target = current == flv.data_offset;
  }
  if (!SeekToPlace(flv, start)) {
    start = flv.data_offset;
    start_is_target = true;
    if (!reader.Seek(start)) return Result::NotSupported;
  }
  // Sound laid ahead of the pictures may come before the first picture is read.
  bool has_video = Format_FindStream(flv, kFlvVideoStream) != nullptr;
  const std::optional<int64_t> known_key = flv.last_key;
  std::optional<int64_t> landing;
  std::optional<Ticks> landing_time;  // Where a scan found the place.
  const auto scanned = [&](const Targets& targets) {
    has_video = has_video || targets.saw_pictures;
    const std::optional<Place> place = targets.Best(has_video);
    if (!place) return;
    landing = place->position;
    landing_time = place->time;
  };
  scanned(Scan(flv, target, has_video));
  if (!landing && start_is_target) landing = start;
  // The scan began mid-file: the last key picture read before it, if that isn't past the target.
  if (!landing && known_key && *known_key <= target) landing = known_key;
  // No key picture between a mid-file start and the target: the next one after it will do.
  if (!landing) scanned(Scan(flv, std::nullopt, has_video));
  if (landing && request.time >= 0 && request.previous_key) {
    landing = NotAfter(flv, *landing, landing_time, request.time, has_video);
  }
  // Each stream resumes at what plays when the picture landed on is seen.
  std::optional<PictureTimes> picture;
  // Also when no sound has been read yet: sound laid ahead of the pictures may come only then.
  if (landing && SeekToPlace(flv, *landing)) {
    picture = ReadPictureTimes(flv, reader);
  }
  const int64_t from =
      picture ? SoundPlayingAt(flv, *landing, picture->seen) : landing.value_or(start);
  if (!reader.Seek(from)) return Result::NotSupported;
  Format_AfterSeek(flv);
  if (picture) {
    Format_ResumeAt(flv, reader, TicksFrom(picture->seen), *landing, TicksFrom(picture->decoded));
  }
  return Result::Ok;
}

void FlvCreate(CFlvFormat& flv) {
  flv.recognise = FlvRecognise;
  flv.init = FlvInit;
  flv.read_packet = FlvReadPacket;
  flv.seek = FlvSeek;
  flv.seeks_by_position = true;
}

}  // namespace

void FlvAddKeyframe(CFlvFormat& flv, int64_t position) {
  const int64_t share = MulDiv64(position, 50000, flv.file_size > 0 ? flv.file_size : 0);
  if (flv.index.size() < CFlvFormat::kIndexSize &&
      share > (static_cast<int64_t>(flv.index.size()) + 1) * 1000) {
    flv.index.push_back(position);
  }
}

void FlvRegister() {
  StringAdd(kFlvClass, ClassText::Name, "Flash Video ");
  StringAdd(kFlvClass, ClassText::Extensions, "flv:v");
  StringAdd(kFlvClass, ClassText::ContentTypes, "video/flv,video/x-flv");
  NodeRegisterClass({kFlvClass, kFormatClass, 990, NewInstance<CFlvFormat>, FlvCreate});
}

void FlvUnregister() { NodeUnRegisterClass(kFlvClass); }

}  // namespace splitter
