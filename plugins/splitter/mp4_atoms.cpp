// The atom walk of the MP4 reader: the movie and media headers, the sample descriptions, the
// compressed movie header and the metadata that goes to the listener as comments.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/comments.h"
#include "engine/errors.h"
#include "plugins/splitter/fourcc_code.h"
#include "plugins/splitter/mp4_format.h"

namespace splitter {
namespace {

using engine::AudioTag;
using engine::Bytes;
using engine::FormatReader;
using engine::FourCC;
using engine::kHuge;
using engine::MakeFourCC;
using engine::PacketType;
using engine::Pad;
using engine::Result;
using engine::Section;

// Atoms nest a few levels deep; a file that nests further is hostile.
constexpr int kMaxDepth = 24;
// Decoder configuration longer than this (1,048,576 bytes) is cut to it and still used.
constexpr int64_t kMaxExtra = 1 << 20;
// Unlike kMaxExtra, these two limits don't cut: a compressed movie header above either of them is
// ignored whole.
constexpr int64_t kMaxCompressedMovie = 16 << 20;
constexpr int64_t kMaxInflatedMovie = 64 << 20;
// Applied twice in Mp4ReadText: to the bytes read from the file, then to the finished comment,
// whose key counts towards it.
constexpr size_t kMaxText = 511;
constexpr size_t kMaxKey = 32;
/// The media time of an edit that plays nothing, only waits.
constexpr int64_t kEmptyEdit = -1;
/// Chapter lists count in 100 ns.
constexpr int64_t kChapterUnitsPerMillisecond = 10000;

// A header that has already been consumed, whether it took 8 or 16 bytes, so `body` can go
// straight to a Section.
struct AtomHeader {
  FourCC type;
  int64_t body;  ///< The bytes after the header.
};

// An atom's size counts its own header: a size of 24 leaves a body of 16. Size 1 means that a
// 64-bit size follows the type and the header is 16 bytes long. A size of 0 or of 2 to 7 gives
// none, which ends the caller's walk.
std::optional<AtomHeader> ReadAtomHeader(FormatReader& reader) {
  uint32_t size = 0;
  FourCC type{};
  if (!reader.ReadBE(size, type)) return std::nullopt;
  if (size == 1) {
    uint64_t large = 0;
    // Below 16 the body would come out negative, and above INT64_MAX the cast would. A Section is
    // never opened with either.
    if (!reader.ReadBE(large) || large < 16 || large > uint64_t{INT64_MAX}) return std::nullopt;
    return AtomHeader{type, static_cast<int64_t>(large) - 16};
  }
  if (size < 8) return std::nullopt;
  return AtomHeader{type, int64_t{size} - 8};
}

// A "full" atom begins with a version byte and three bytes of flags. The flags are dropped here;
// ReadRedirect, which needs them, reads the four bytes itself.
[[nodiscard]] bool SkipFullHeader(FormatReader& reader, uint8_t& version) {
  return reader.ReadBE(version, Pad<3>{});
}

[[nodiscard]] bool SkipFullHeader(FormatReader& reader) {
  uint8_t version = 0;
  return SkipFullHeader(reader, version);
}

// Widens byte by byte, which is right for ASCII alone. The digits and colons of the cover's place
// are that; text from the file goes through Utf8ToText instead.
std::u16string Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// Sample descriptions ------------------------------------------------------------------------

enum class EntryKind { Video, VideoAllKey, Audio, FixedAudio, Text };

/// Where an audio entry's bits per sample come from when it is read as whole blocks.
enum class Depth { None, Entry, Eight };

// How to read one type of sample entry. `kind` picks the reader and with it the fields that count:
// `fixed_rate` is used for FixedAudio only, while `whole_chunk`, `depth` and `big_endian` are used
// for Audio only. A `code` of 0 on a video row means that the type itself is the FourCC.
struct EntryRow {
  FourCC type;
  EntryKind kind;
  uint32_t code = 0;  ///< The audio tag, or the FourCC of video where it differs from the type.
  bool whole_chunk = false;
  Depth depth = Depth::None;
  bool big_endian = false;
  int fixed_rate = 0;
};

// Sound types made of "ms" and a 16-bit audio tag whose high byte is 0. The reversed form holds
// the same four bytes back to front; the table lists both, so either order finds the same codec.
constexpr FourCC kMsType(uint8_t number) { return MakeFourCC('m', 's', 0, number); }
constexpr FourCC kMsTypeReversed(uint8_t number) { return MakeFourCC(number, 0, 's', 'm'); }

constexpr uint32_t Tag(AudioTag tag) { return static_cast<uint32_t>(tag); }

// Searched from the top by FindEntry. A type that is in neither table leaves the track's format as
// it was, and ReadSampleDescriptions drops the track if that is still None. A new row needs a kind
// whose reader fits the entry's layout.
constexpr EntryRow kEntries[] = {
    {"mp4v"_cc, EntryKind::Video},
    {"avc1"_cc, EntryKind::Video},
    {"h263"_cc, EntryKind::Video},
    {"s263"_cc, EntryKind::Video},
    {"DIVX"_cc, EntryKind::Video},
    {"3IV1"_cc, EntryKind::Video},
    {"3IV2"_cc, EntryKind::Video},
    {"SVQ1"_cc, EntryKind::Video},
    {"SVQ3"_cc, EntryKind::Video},
    {"VP31"_cc, EntryKind::Video},
    {"cvid"_cc, EntryKind::Video},
    {"jpeg"_cc, EntryKind::VideoAllKey},
    {"AVDJ"_cc, EntryKind::VideoAllKey, static_cast<uint32_t>("jpeg"_cc)},
    {"mjpa"_cc, EntryKind::VideoAllKey},
    {"mjpb"_cc, EntryKind::VideoAllKey},
    {"tiff"_cc, EntryKind::VideoAllKey},
    {"png "_cc, EntryKind::VideoAllKey, static_cast<uint32_t>("PNG_"_cc)},
    {"mp4a"_cc, EntryKind::Audio, Tag(AudioTag::Aac)},
    {".mp3"_cc, EntryKind::Audio, Tag(AudioTag::Mp3), true},
    {kMsType(0x55), EntryKind::Audio, Tag(AudioTag::Mp3), true},
    {kMsTypeReversed(0x55), EntryKind::Audio, Tag(AudioTag::Mp3), true},
    {kMsType(0x02), EntryKind::Audio, Tag(AudioTag::Adpcm), true},
    {kMsTypeReversed(0x02), EntryKind::Audio, Tag(AudioTag::Adpcm), true},
    {kMsType(0x11), EntryKind::Audio, Tag(AudioTag::ImaAdpcm), true},
    {kMsTypeReversed(0x11), EntryKind::Audio, Tag(AudioTag::ImaAdpcm), true},
    {"ima4"_cc, EntryKind::Audio, Tag(AudioTag::QuickTimeIma), true},
    {"QDM2"_cc, EntryKind::Audio, Tag(AudioTag::Qdm2), true},
    {"raw "_cc, EntryKind::Audio, Tag(AudioTag::Pcm), true, Depth::Entry, true},
    {"NONE"_cc, EntryKind::Audio, Tag(AudioTag::Pcm), true, Depth::Entry, true},
    {"twos"_cc, EntryKind::Audio, Tag(AudioTag::Pcm), true, Depth::Entry, true},
    {"sowt"_cc, EntryKind::Audio, Tag(AudioTag::Pcm), true, Depth::Entry},
    {"alaw"_cc, EntryKind::Audio, Tag(AudioTag::ALaw), true, Depth::Eight},
    {"ulaw"_cc, EntryKind::Audio, Tag(AudioTag::MuLaw), true, Depth::Eight},
    {"samr"_cc, EntryKind::FixedAudio, Tag(AudioTag::AmrNarrow), false, Depth::None, false, 8000},
    {"sawb"_cc, EntryKind::FixedAudio, Tag(AudioTag::AmrWide), false, Depth::None, false, 16000},
    {"text"_cc, EntryKind::Text},
    {"tx3g"_cc, EntryKind::Text},
};

/// Types that QuickTime gives to pictures and sound alike: in a track whose handler says `vide`,
/// these rows stand in for those above.
constexpr EntryRow kPictureEntries[] = {
    {"raw "_cc, EntryKind::VideoAllKey},
};

// The colour tables that QuickTime means when an entry names none.
std::vector<uint32_t> DefaultPalette(int bits) {
  // Colours are 0xRRGGBB, and a pixel's value is the index. ReadPalette calls this with 2, 4 or 8
  // bits only; whatever isn't 2 or 4 gets the 256 colours built below.
  constexpr uint32_t kFour[] = {0xFFFFFF, 0xACACAC, 0x555555, 0x000000};
  constexpr uint32_t kSixteen[] = {0xFFFFFF, 0xFCF305, 0xFF6402, 0xDD0806, 0xF20884, 0x4600A5,
                                   0x0000D4, 0x02ABEA, 0x1FB714, 0x006411, 0x562C05, 0x90713A,
                                   0xC0C0C0, 0x808080, 0x404040, 0x000000};
  if (bits == 2) return {std::begin(kFour), std::end(kFour)};
  if (bits == 4) return {std::begin(kSixteen), std::end(kSixteen)};
  // A cube of six levels a channel, brightest first, then ramps of red, green, blue and grey.
  std::vector<uint32_t> colours;
  // The count must come to 256: the cube gives 6 * 6 * 6 = 216, less black is 215, three colour
  // ramps of ten make 245, the grey ramp makes 255, and the closing black takes index 255.
  constexpr uint32_t kCube[] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
  for (const uint32_t red : kCube) {
    for (const uint32_t green : kCube) {
      for (const uint32_t blue : kCube) colours.push_back(red << 16 | green << 8 | blue);
    }
  }
  colours.pop_back();  // Black comes last, after the ramps.
  // The multiples of 0x11 that the cube lacks: 0xCC, 0x99, 0x66 and 0x33 are there already, so no
  // colour appears twice.
  constexpr uint32_t kRamp[] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
  for (const int shift : {16, 8, 0}) {
    for (const uint32_t level : kRamp) colours.push_back(level << shift);
  }
  // The multiplication copies the level into all three channels: 0xEE becomes 0xEEEEEE.
  for (const uint32_t level : kRamp) colours.push_back(level * 0x010101);
  colours.push_back(0);
  return colours;
}

// Fills the palette for 2, 4 and 8 bits and leaves it alone for other depths. The colours are
// computed for grey, taken from the defaults when bit 3 of `colour_table` is set, or else read
// from the entry. Only the last way moves the reader, which has to end up after the table because
// the caller parses child atoms from there.
void ReadPalette(FormatReader& reader, engine::VideoFormat& video, bool grey, int colour_table) {
  const int bits = video.bit_count;
  if (bits != 2 && bits != 4 && bits != 8) return;
  const int colours = 1 << bits;
  if (grey) {
    video.palette.resize(colours);
    for (int i = 0; i < colours; ++i) {
      // Index 0 is white and the last index black. With 2 bits, i * 255 / 3 gives 0, 85, 170 and
      // 255, so the levels are 255, 170, 85 and 0.
      const uint32_t level = 255 - static_cast<uint32_t>(i * 255 / (colours - 1));
      video.palette[i] = level * 0x010101;
    }
  } else if (colour_table & 0x08) {
    video.palette = DefaultPalette(bits);
  } else {
    int32_t first = 0;
    uint16_t size = 0;
    // A negative first index would write in front of the palette. Returning here leaves the
    // palette empty.
    if (!reader.ReadBE(first, Pad<2>{}, size) || first < 0) return;
    // Sized and blacked out before the reading, so that indices the table doesn't name, or that a
    // short table never reaches, are still there for a pixel to use.
    video.palette.assign(colours, 0);
    // `size` is the last index, not a count: 255 stands for 256 colours. The sum is done in int,
    // so 65535 doesn't wrap, and the minimum keeps a larger table from writing past the palette.
    for (int index = first; index < std::min(colours, size + 1); ++index) {
      uint16_t ignored = 0, red = 0, green = 0, blue = 0;
      if (!reader.ReadBE(ignored, red, green, blue)) break;
      // Channels are stored in 16 bits, of which the high byte is kept: 0xFFFF becomes 0xFF.
      video.palette[index] =
          uint32_t(red >> 8) << 16 | uint32_t(green >> 8) << 8 | uint32_t(blue >> 8);
    }
  }
}

// Reads the fixed 70 bytes of a picture entry, then the colour table, then the child atoms. The
// children write into the same `track.format` through `mp4.track`, for instance a new FourCC from
// "esds" or the configuration from "avcC", so the defaults are filled in last, when the codec is
// settled.
void ReadVideoEntry(CMp4Format& mp4, FormatReader& reader, Mp4Track& track, const EntryRow& row) {
  engine::PacketFormat& format = track.format;
  format = {};
  format.type = PacketType::Video;
  engine::VideoFormat& video = format.video;
  video.fourcc = row.code ? FourCC{row.code} : row.type;
  video.aspect = engine::kSquareAspect;
  uint16_t width = 0, height = 0, depth = 0;
  uint16_t colour_table = 0;
  if (reader.ReadBE(Pad<16>{}, width, height, Pad<46>{}, depth, colour_table)) {
    // The test is on the entry's type, not on the FourCC, which an "esds" child may still change.
    if (row.type != "mp4v"_cc) {
      video.width = width;
      video.height = height;
    }
    // Depths above 32 are grey scales of depth - 32 bits.
    const bool grey = depth > 32;
    // A depth of 40 is thus 8-bit grey with 256 levels, and 34 is 2-bit grey with four.
    video.bit_count = grey ? depth - 32 : depth;
    ReadPalette(reader, video, grey, colour_table);
  }
  // Has to come before the child atoms: an "esds" that names JPEG sets `all_sync` to true, and
  // this assignment would undo it.
  track.all_sync = row.kind == EntryKind::VideoAllKey;
  Mp4ParseAtoms(mp4, reader);
  engine::PacketFormatDefault(format);
}

// Reads a sound entry and works out its blocks: how many samples one holds and how many bytes it
// takes. The values set first stand when the entry is too short for its 20 fixed bytes, in which
// case its child atoms are not read either. The steps after the children depend on the tag and
// channel count that those leave behind.
void ReadAudioEntry(CMp4Format& mp4, FormatReader& reader, Mp4Track& track, const EntryRow& row) {
  engine::PacketFormat& format = track.format;
  format = {};
  format.type = PacketType::Audio;
  engine::AudioFormat& audio = format.audio;
  audio.tag = AudioTag{row.code};
  audio.channels = 1;
  audio.bits = row.type == "raw "_cc || row.type == "NONE"_cc ? 8 : 16;
  audio.big_endian = row.big_endian;
  track.whole_chunk = row.whole_chunk;
  // Stays 0 for codecs whose block size can't be told from the bits per sample. "alaw" and "ulaw"
  // count as 8 bits whatever the entry says.
  int depth = row.depth == Depth::Eight ? 8 : 0;
  uint16_t version = 0, channels = 0, bits = 0, rate = 0;
  if (reader.Remaining() >= 20 &&
      reader.ReadBE(version, Pad<6>{}, channels, bits, Pad<4>{}, rate, Pad<2>{})) {
    audio.channels = channels;
    audio.bits = bits;
    // The rate is a 16.16 fixed-point number: its whole part is kept and the two bytes of fraction
    // are passed over.
    audio.sample_rate = rate;
    if (row.depth == Depth::Entry) depth = bits;
    uint32_t samples_per_packet = 0, bytes_per_frame = 0;
    // Version 1 adds 16 bytes that give the block's size outright, and these go before the size
    // worked out from the depth. They must be read here in any case, as the child atoms start
    // after them.
    if (version == 1 && reader.ReadBE(samples_per_packet, Pad<4>{}, bytes_per_frame, Pad<4>{})) {
      track.samples_per_block = samples_per_packet;
      track.bytes_per_block = bytes_per_frame;
      if (audio.tag == AudioTag::Adpcm || audio.tag == AudioTag::ImaAdpcm) {
        audio.block_align = static_cast<int>(bytes_per_frame);
      }
    } else if (depth) {
      track.samples_per_block = 1;
      // One sample of all channels is a block: 16 bits in stereo make 16 * 2 / 8 = 4 bytes.
      track.bytes_per_block = int64_t{depth} * channels / 8;
    }
    // An "esds" in here may replace the tag, so `audio.tag` is tested afresh below rather than
    // `row.code`. The references to the format hold during the call because ReadSampleDescriptions
    // refuses to run inside itself and so can't remove the track.
    Mp4ParseAtoms(mp4, reader);
  }
  engine::PacketFormatDefault(format);
  // The default takes 8-bit PCM as unsigned, which only "raw " and "NONE" are.
  if (audio.tag == AudioTag::Pcm) {
    // Must follow PacketFormatDefault, which would overwrite it. An 8-bit "twos" or "sowt" entry
    // ends up signed.
    audio.is_unsigned = audio.bits == 8 && (row.type == "raw "_cc || row.type == "NONE"_cc);
  }
  // This codec's blocks are fixed, so whatever the entry gave is replaced: 34 bytes a channel hold
  // 64 samples, which makes 68 bytes for the same 64 samples in stereo.
  if (audio.tag == AudioTag::QuickTimeIma) {
    track.samples_per_block = 64;
    track.bytes_per_block = int64_t{34} * audio.channels;
    audio.block_align = 34 * audio.channels;
  }
}

// The handler counts as it stands at this moment: "raw " is taken as pictures only if an "hdlr"
// saying "vide" came before the sample descriptions. The pointer returned is into a constant table
// and needs no owner.
const EntryRow* FindEntry(const Mp4Track& track, FourCC type) {
  if (track.handler == "vide"_cc) {
    const auto row = std::ranges::find(kPictureEntries, type, &EntryRow::type);
    if (row != std::end(kPictureEntries)) return row;
  }
  const auto row = std::ranges::find(kEntries, type, &EntryRow::type);
  return row == std::end(kEntries) ? nullptr : row;
}

void ReadSampleEntry(CMp4Format& mp4, FormatReader& reader, Mp4Track& track, FourCC type) {
  const EntryRow* row = FindEntry(track, type);
  if (!row) return;
  engine::PacketFormat& format = track.format;
  switch (row->kind) {
    case EntryKind::Video:
    case EntryKind::VideoAllKey: ReadVideoEntry(mp4, reader, track, *row); break;
    case EntryKind::Audio: ReadAudioEntry(mp4, reader, track, *row); break;
    // The rate comes from the table, with one channel and 16 bits. Neither the entry's own fields
    // nor its child atoms are looked at.
    case EntryKind::FixedAudio:
      format = {};
      format.type = PacketType::Audio;
      format.audio = {
          .tag = AudioTag{row->code}, .channels = 1, .sample_rate = row->fixed_rate, .bits = 16};
      engine::PacketFormatDefault(format);
      break;
    case EntryKind::Text:
      format = {};
      format.type = PacketType::Other;
      format.other = engine::UpperFourCC(type);
      engine::PacketFormatDefault(format);
      break;
  }
}

// Lets the first description decide the track's format. Further ones are only compared by type,
// since one track has one format here: a different type is reported and costs the file that track.
// Between setting `describing` and clearing it there must be no return, or later tracks would
// never be described.
void ReadSampleDescriptions(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  // Descriptions inside a description would describe, or drop, the track while it is described.
  if (!track || mp4.describing) return;
  mp4.describing = true;
  uint32_t count = 0;
  std::optional<AtomHeader> first;
  if (reader.ReadBE(Pad<4>{}, count) && count > 0) first = ReadAtomHeader(reader);
  if (first) {
    {
      const Section entry(reader, first->body);
      // Only ReadAudioEntry sets this, so without the reset a second "stsd" that describes
      // pictures or text would inherit it from the first.
      track->whole_chunk = false;
      // Passes the six reserved bytes and the data reference index that open an entry, whatever
      // its kind.
      if (reader.Skip(8)) ReadSampleEntry(mp4, reader, *track, first->type);
    }
    for (uint32_t index = 1; index < count; ++index) {
      const std::optional<AtomHeader> next = ReadAtomHeader(reader);
      if (!next) break;
      const Section entry(reader, next->body);
      if (next->type != first->type) {
        // The exchange runs before the host is tested, so the error counts as shown even without a
        // host. It appears once a file, however many tracks are mixed.
        if (!std::exchange(mp4.error_shown, true) && mp4.host) {
          engine::ShowError(*mp4.host, engine::FormatError::Mp4MixedDescriptions);
        }
        track->format.type = PacketType::None;
        break;
      }
    }
  }
  mp4.describing = false;
  // Reached by an unknown type, an empty list and mixed types alike. Clearing `mp4.track` tells
  // the rest of the walk: ReadTrack skips Mp4FinishTrack, and the header readers in this file that
  // need a track return at once. The local `track` must not be used after this.
  if (track->format.type == PacketType::None) {
    engine::Format_RemoveStream(mp4);
    mp4.track = nullptr;
  }
}

// Decoder configuration ------------------------------------------------------------------------

[[nodiscard]] bool ReadDescriptor(FormatReader& reader, uint8_t& tag, int64_t& length) {
  if (!reader.ReadBE(tag)) return false;
  length = 0;
  // The length comes seven bits a byte, highest first, and a set top bit says that another byte
  // follows: 0x81 0x05 is 1 * 128 + 5 = 133. Stopping at four bytes keeps it below 2^28.
  for (int byte = 0; byte < 4; ++byte) {
    const std::optional<uint8_t> next = reader.ReadByte();
    if (!next) return false;
    length = length << 7 | (*next & 0x7F);
    if (!(*next & 0x80)) break;
  }
  return true;
}

// Lets the object type of an "esds" overrule the codec that the sample entry named; a type not
// listed changes nothing. The entry's reader must have set `format.type` by now, because the same
// number is looked up among pictures or among sounds accordingly.
void ApplyObjectType(Mp4Track& track, uint8_t object_type) {
  engine::PacketFormat& format = track.format;
  if (format.type == PacketType::Video) {
    if (object_type == 0x20) {
      format.video.fourcc = "mp4v"_cc;
    } else if ((object_type >= 0x60 && object_type <= 0x65) || object_type == 0x6A) {
      format.video.fourcc = "mpeg"_cc;
    } else if (object_type == 0x6C) {
      format.video.fourcc = "jpeg"_cc;
      track.all_sync = true;
    }
  } else if (format.type == PacketType::Audio) {
    if (object_type == 0x40 || (object_type >= 0x66 && object_type <= 0x68)) {
      format.audio.tag = AudioTag::Aac;
    } else if (object_type == 0x69 || object_type == 0x6B) {
      format.audio.tag = AudioTag::Mp3;
    } else if (object_type == 0xE1 && format.extra.size() > 4 &&
               engine::AsChars(format.extra).starts_with("QLCM")) {
      format.audio.tag = AudioTag::Qcelp;
    }
  }
}

// Goes down through nested descriptors: tag 3 or its short form outside, tag 4 with the object
// type, and tag 5 with the decoder's configuration. Without a tag 5 the object type is still
// applied and `extra` stays as it was.
void ReadElementaryStream(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  if (!track || !SkipFullHeader(reader)) return;
  uint8_t tag = 0, object_type = 0;
  int64_t length = 0;
  if (!ReadDescriptor(reader, tag, length) || !reader.Skip(tag == 3 ? 3 : 2)) return;
  if (!ReadDescriptor(reader, tag, length) || tag != 4) return;
  if (!reader.ReadBE(object_type, Pad<12>{})) return;
  if (ReadDescriptor(reader, tag, length) && tag == 5) {
    // The descriptor's own length may claim more than the atom holds, so the smallest of the three
    // bounds is read.
    const int64_t size = std::min({length, reader.Remaining(), kMaxExtra});
    if (std::optional<std::vector<uint8_t>> bytes = reader.ReadBytes(size)) {
      track->format.extra = std::move(*bytes);
    }
  }
  // Comes after the configuration is stored, as QCELP is told by the "QLCM" at the start of
  // `extra`.
  ApplyObjectType(*track, object_type);
}

// Keeps the atom's body as it is, for the decoder to interpret. An empty atom leaves an earlier
// configuration in place.
void ReadDecoderRecord(CMp4Format& mp4, FormatReader& reader) {
  if (!mp4.track) return;
  const int64_t size = std::min(reader.Remaining(), kMaxExtra);
  if (size <= 0) return;
  if (std::optional<std::vector<uint8_t>> bytes = reader.ReadBytes(size)) {
    mp4.track->format.extra = std::move(*bytes);
  }
}

// Headers --------------------------------------------------------------------------------------

/// The time scale and duration of a movie or media header; false for a version it doesn't know.
[[nodiscard]] bool ReadTimeHeader(FormatReader& reader, bool any_version, int64_t& scale,
                                  int64_t& duration) {
  uint8_t version = 0;
  if (!SkipFullHeader(reader, version)) return false;
  uint32_t scale32 = 0;
  // The padding is the creation and modification dates: two of 8 bytes in version 1, two of 4
  // bytes otherwise. On a false return `scale` and `duration` have not been written.
  if (version == 1) {
    uint64_t duration64 = 0;
    if (!reader.ReadBE(Pad<16>{}, scale32, duration64)) return false;
    // Without the cap a duration with its top bit set would turn negative in the cast.
    duration = static_cast<int64_t>(std::min<uint64_t>(duration64, INT64_MAX));
  } else {
    // The movie header accepts an unknown version and reads it as version 0; the media header
    // refuses it.
    if (version != 0 && !any_version) return false;
    uint32_t duration32 = 0;
    if (!reader.ReadBE(Pad<8>{}, scale32, duration32)) return false;
    duration = duration32;
  }
  scale = scale32;
  return true;
}

void ReadMovieHeader(CMp4Format& mp4, FormatReader& reader) {
  int64_t scale = 0, duration = 0;
  if (!ReadTimeHeader(reader, true, scale, duration)) return;
  // In units a second. ReadEditList converts with this value, so it counts for the tracks that
  // come after the movie header.
  mp4.movie_time_scale = scale;
  if (duration > 0) mp4.duration = engine::ToTicks(duration, scale);
}

void ReadMediaHeader(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  if (!track) return;
  int64_t scale = 0, duration = 0;
  if (!ReadTimeHeader(reader, false, scale, duration)) {
    // The duration is marked as unknown, while the track and its time scale stay as they are.
    track->duration = engine::kNoTime;
    return;
  }
  track->time_scale = scale;
  if (duration > 0) {
    track->duration = engine::ToTicks(duration, scale);
  } else {
    // The duration is 0 here, as neither version can give a negative one; it is stored without
    // conversion.
    track->duration = duration;
  }
}

/// What places the track in time: the delay of the empty edits that open the list, and where in
/// the media the first edit that plays starts. Later edits are not followed.
void ReadEditList(CMp4Format& mp4, FormatReader& reader) {
  Mp4Track* track = mp4.track;
  uint8_t version = 0;
  uint32_t count = 0;
  if (!track || !SkipFullHeader(reader, version) || !reader.ReadBE(count)) return;
  int64_t delay = 0;  // In the movie's units.
  for (uint32_t index = 0; index < count; ++index) {
    int64_t duration = 0, media_time = 0;
    if (version == 1) {
      uint64_t duration64 = 0;
      if (!reader.ReadBE(duration64, media_time, Pad<4>{})) return;
      duration = static_cast<int64_t>(std::min<uint64_t>(duration64, INT64_MAX));
    } else {
      uint32_t duration32 = 0;
      int32_t media_time32 = 0;
      if (!reader.ReadBE(duration32, media_time32, Pad<4>{})) return;
      duration = duration32;
      // Read as signed so that 0xFFFFFFFF widens to -1 and matches kEmptyEdit in version 0 too.
      media_time = media_time32;
    }
    if (media_time == kEmptyEdit) {
      // Waits in a row add up. Capping both the term and the sum stops a long list from growing
      // the delay without end.
      delay = std::min(delay + std::min(duration, kHuge), kHuge);
      continue;
    }
    // No other negative time has a meaning. The waits gathered so far are dropped with it, as they
    // also are when a list holds nothing but waits.
    if (media_time < 0) return;
    // No track starts later than the movie lasts.
    track->delay = engine::ToTicks(delay, mp4.movie_time_scale);
    if (mp4.duration > 0) track->delay = std::min(track->delay, mp4.duration);
    // Stays in the media's own units, unlike `delay` and `edit_span`, which are ticks converted
    // from the movie's units. With a movie scale of 600, a wait of 1200 before this edit is a
    // delay of two seconds.
    track->media_start = media_time;
    track->edit_span = engine::ToTicks(duration, mp4.movie_time_scale);
    return;
  }
}

/// The media handler: what kind of track this is. QuickTime's data handler, which says how the
/// data is reached, has a component type of its own and is passed over.
void ReadHandler(CMp4Format& mp4, FormatReader& reader) {
  FourCC component{}, handler{};
  if (!mp4.track || !SkipFullHeader(reader) || !reader.ReadBE(component, handler)) return;
  // FindEntry relies on this to tell pictures from sound where both use one type.
  if (component == FourCC::None || component == "mhlr"_cc) mp4.track->handler = handler;
}

void ReadTrack(CMp4Format& mp4, FormatReader& reader) {
  // A track inside a track would leave the outer one half read.
  if (mp4.track) return;
  // Taken before the stream is added, so the first track is number 0.
  const int number = static_cast<int>(mp4.streams.size());
  Mp4Track* track = engine::Format_AddStream<Mp4Track>(mp4);
  if (!track) return;
  track->number = number;
  mp4.track = track;
  Mp4ParseAtoms(mp4, reader);
  // The sample descriptions may have dropped the track during the walk; then there is nothing to
  // finish.
  if (mp4.track) Mp4FinishTrack(mp4);
  // An open track also decides where comments go: from here on they are the file's again.
  mp4.track = nullptr;
}

void ReadCompressedMovie(CMp4Format& mp4, FormatReader& reader) {
  // Needs a "dcom" earlier in the same "cmov" that named zlib. The second test refuses a
  // compressed movie inside an inflated one, so inflating never nests.
  if (mp4.compression != "zlib"_cc || mp4.in_compressed_movie) return;
  uint32_t inflated_size = 0;
  if (!reader.ReadBE(inflated_size)) return;
  const int64_t compressed_size = reader.Remaining();
  if (compressed_size <= 0 || compressed_size > kMaxCompressedMovie) return;
  // zlib never inflates by more than about a thousand times.
  if (inflated_size == 0 || inflated_size > kMaxInflatedMovie ||
      inflated_size > compressed_size * 1032) {
    return;
  }
  const std::optional<std::vector<uint8_t>> compressed = reader.ReadBytes(compressed_size);
  if (!compressed) return;
  std::vector<uint8_t> inflated(inflated_size);
  // Goes in as the room in the buffer and comes back as the bytes written. Data that inflates to
  // more than the declared size makes uncompress fail, and the movie is not read.
  uLongf length = inflated_size;
  if (uncompress(inflated.data(), &length, compressed->data(), compressed->size()) != Z_OK) return;
  // A stream shorter than declared would otherwise leave zero bytes at the end for the atom walk
  // to read.
  inflated.resize(length);
  FormatReader movie{Bytes(inflated)};
  mp4.in_compressed_movie = true;
  Mp4ParseAtoms(mp4, movie);
  mp4.in_compressed_movie = false;
}

// Metadata -------------------------------------------------------------------------------------

void ReadRedirect(CMp4Format& mp4, FormatReader& reader) {
  // Only a reference movie's "rdrf" counts. `flags` takes in the version byte as well, so anything
  // but version 0 with no flags is passed over, as is a reference that isn't a "url ".
  if (!mp4.in_reference_movie) return;
  uint32_t flags = 0, length = 0;
  FourCC type{};
  if (!reader.ReadBE(flags, type, length) || flags != 0 || type != "url "_cc) return;
  mp4.key = u"REDIRECT=";
  {
    const Section url(reader, length);
    Mp4ReadText(mp4, reader);
  }
  mp4.key.clear();
}

// Reads a value written in either of two ways, told apart by trying the first four bytes as an
// atom's size. A child "data" atom of 24 bytes starts with 24, which fits. Old text of 5
// characters starts with its size and language, 0x00050000 = 327,680, which is more than the atom
// holds, so it is read as text.
void ReadKeyedValue(CMp4Format& mp4, FormatReader& reader, FourCC atom, std::u16string_view key) {
  mp4.key = key;
  mp4.meta_atom = atom;
  uint32_t probe = 0;
  // Peeked, not read: both branches start again from these four bytes.
  const Bytes head = reader.PeekBuffer(4);
  if (head.size() == 4) probe = uint32_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3];
  if (head.size() < 4 || probe < 8 || probe > reader.Remaining()) {
    // Old-style QuickTime text: a size and a language, then the text itself.
    if (reader.Skip(4)) Mp4ReadText(mp4, reader);
  } else {
    Mp4ParseAtoms(mp4, reader);
  }
  mp4.key.clear();
}

void ReadDataValue(CMp4Format& mp4, FormatReader& reader) {
  // A "data" atom means nothing without the key that its parent or a "name" before it has set.
  // What is skipped is the value's type and its locale.
  if (mp4.key.empty() || !SkipFullHeader(reader) || !reader.Skip(4)) return;
  // A picture of 20,480 bytes at position 5000 is sent as "COVER=:5000:20480:".
  if (mp4.key == u"COVER=") {
    // The picture is announced by where it lies, not copied.
    const std::string place =
        ":" + std::to_string(reader.position()) + ":" + std::to_string(reader.Remaining()) + ":";
    Mp4SendComment(mp4, mp4.key + Ascii(place));
  } else if (mp4.meta_atom == "gnre"_cc) {
    // Only "gnre" holds an ID3v1 number; the genre of "©gen" is text, and read as such.
    uint16_t genre = 0;
    if (!reader.ReadBE(genre)) return;
    // The file counts genres from 1 and the ID3v1 list from 0: a stored 18 is genre 17. A number
    // without a name sends nothing.
    const std::u16string_view name = engine::ID3v1_Genre(genre - 1);
    if (!name.empty()) Mp4SendComment(mp4, mp4.key + std::u16string(name));
  } else {
    Mp4ReadText(mp4, reader);
  }
}

// Plays two parts. With a key already set, the atom is itself a value and is sent as text. Without
// one, it names the value that follows: the key is left set on return so that the "data" atom next
// to it finds it, and Mp4ParseAtoms clears it when that walk ends.
void ReadFreeformName(CMp4Format& mp4, FormatReader& reader) {
  if (!SkipFullHeader(reader)) return;
  if (!mp4.key.empty()) {
    Mp4ReadText(mp4, reader);
    return;
  }
  const engine::BlockRef bytes = reader.ReadUpTo(510);
  std::vector<uint8_t> scratch;
  std::u16string key = engine::Utf8ToText(bytes.Flatten(scratch)) + u"=";
  if (key.size() > kMaxKey) key.resize(kMaxKey);
  mp4.key = std::move(key);
  // Replaces what an earlier item left here: after a "gnre" the value would otherwise be read as a
  // genre number.
  mp4.meta_atom = "----"_cc;
}

// Sends up to two comments a chapter: its name, if it isn't empty, and its start time. Chapters
// are numbered from 1. A start of 600,000,000 is 60,000 milliseconds, one minute in.
void ReadChapterList(CMp4Format& mp4, FormatReader& reader) {
  uint32_t count = 0;
  if (!reader.ReadBE(Pad<5>{}, count)) return;
  for (uint32_t number = 1; number <= count; ++number) {
    uint64_t start = 0;
    uint8_t length = 0;
    // The count is only a claim: a list cut short ends here, with the chapters before it already
    // sent.
    if (!reader.ReadBE(start, length)) break;
    mp4.key = engine::ChapterNameKey(static_cast<int>(number));
    {
      // Keeps the name to its own length; Mp4ReadText would otherwise run on into the next
      // chapter.
      const Section name(reader, length);
      Mp4ReadText(mp4, reader);
    }
    const auto time = static_cast<int64_t>(std::min<uint64_t>(start, INT64_MAX));
    Mp4SendComment(
        mp4, engine::BuildChapter(static_cast<int>(number), time, kChapterUnitsPerMillisecond));
  }
  mp4.key.clear();
}

struct MetaKey {
  FourCC atom;
  std::u16string_view key;
};

constexpr MetaKey kMetaKeys[] = {
    {"\251nam"_cc, u"TITLE="},   {"\251ART"_cc, u"ARTIST="}, {"\251wrt"_cc, u"WRITER="},
    {"\251alb"_cc, u"ALBUM="},   {"\251day"_cc, u"DATE="},   {"\251too"_cc, u"TOOL="},
    {"\251cmt"_cc, u"COMMENT="}, {"\251gen"_cc, u"GENRE="},  {"gnre"_cc, u"GENRE="},
    {"covr"_cc, u"COVER="},
};

// Sends an atom to its reader; plain containers go back into Mp4ParseAtoms, which makes the walk
// recursive. A reader may leave any part of the body unread, since the caller's Section bounds it.
// Types that are neither here nor in kMetaKeys are ignored.
void HandleAtom(CMp4Format& mp4, FormatReader& reader, FourCC type) {
  switch (Code(type)) {
    case Code("moov"_cc):
      // Set before the contents are read, and it stays set whatever they hold: Mp4Init takes it as
      // proof of a movie, and the walk then stops at the next "mdat".
      mp4.movie_seen = true;
      Mp4ParseAtoms(mp4, reader);
      return;
    case Code("trak"_cc): ReadTrack(mp4, reader); return;
    case Code("stbl"_cc):
    case Code("minf"_cc):
    case Code("edts"_cc):
    case Code("mdia"_cc):
    case Code("udta"_cc):
    case Code("ilst"_cc):
    case Code("wave"_cc):
    case Code("----"_cc):
    case Code("rmda"_cc): Mp4ParseAtoms(mp4, reader); return;
    case Code("rmra"_cc):
      mp4.in_reference_movie = true;
      Mp4ParseAtoms(mp4, reader);
      mp4.in_reference_movie = false;
      return;
    case Code("rdrf"_cc): ReadRedirect(mp4, reader); return;
    case Code("meta"_cc):
      // Unlike the containers above, this one has a version and flags before its children; read
      // without the skip, those four bytes would pass for a size.
      if (SkipFullHeader(reader)) Mp4ParseAtoms(mp4, reader);
      return;
    case Code("mvhd"_cc): ReadMovieHeader(mp4, reader); return;
    case Code("mdhd"_cc): ReadMediaHeader(mp4, reader); return;
    case Code("hdlr"_cc): ReadHandler(mp4, reader); return;
    case Code("stsd"_cc): ReadSampleDescriptions(mp4, reader); return;
    case Code("esds"_cc): ReadElementaryStream(mp4, reader); return;
    case Code("avcC"_cc):
    case Code("SMI "_cc): ReadDecoderRecord(mp4, reader); return;
    case Code("stts"_cc): Mp4ReadTimes(mp4, reader); return;
    case Code("stss"_cc): Mp4ReadSyncs(mp4, reader); return;
    case Code("stsc"_cc): Mp4ReadChunkMap(mp4, reader); return;
    case Code("stsz"_cc): Mp4ReadSizes(mp4, reader); return;
    case Code("stco"_cc): Mp4ReadChunkOffsets(mp4, reader); return;
    case Code("ctts"_cc): Mp4ReadCompositionOffsets(mp4, reader); return;
    case Code("elst"_cc): ReadEditList(mp4, reader); return;
    case Code("cmov"_cc):
      Mp4ParseAtoms(mp4, reader);
      // The method named by "dcom" holds for this container alone, so a "cmvd" met later can't use
      // it.
      mp4.compression = FourCC::None;
      return;
    case Code("dcom"_cc):
      if (!reader.ReadLE(mp4.compression)) mp4.compression = FourCC::None;
      return;
    case Code("cmvd"_cc): ReadCompressedMovie(mp4, reader); return;
    case Code("data"_cc): ReadDataValue(mp4, reader); return;
    case Code("name"_cc): ReadFreeformName(mp4, reader); return;
    case Code("chpl"_cc): ReadChapterList(mp4, reader); return;
    default: break;
  }
  const auto meta = std::ranges::find(kMetaKeys, type, &MetaKey::atom);
  if (meta != std::end(kMetaKeys)) ReadKeyedValue(mp4, reader, type, meta->key);
}

// The class ------------------------------------------------------------------------------------

engine::Match Mp4Recognise(CMp4Format&, Bytes head) {
  // Judges by the first atom alone, which takes 8 bytes. "ftyp" and "moov" settle it; the types
  // that may merely come first in such a file give a weaker match.
  if (head.size() < 8) return engine::Match::No;
  const uint32_t size = uint32_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3];
  const FourCC type = MakeFourCC(head[4], head[5], head[6], head[7]);
  // 0 and 1 are special sizes, for an atom that runs to the end of the file and for one with a
  // 64-bit size; 2 to 7 couldn't even hold the header.
  if (size != 0 && size != 1 && size < 8) return engine::Match::No;
  switch (Code(type)) {
    case Code("ftyp"_cc):
    case Code("moov"_cc): return engine::Match::Certain;
    case Code("mdat"_cc):
    case Code("free"_cc):
    case Code("skip"_cc):
    case Code("wide"_cc):
    case Code("pnot"_cc): return engine::Match::Possible;
    default: return engine::Match::No;
  }
}

Result Mp4Init(CMp4Format& mp4) {
  mp4.header_complete = true;
  Mp4ParseAtoms(mp4, mp4.reader());
  // The walk may end early without an error, at a bad header for one, so finding a "moov" is what
  // counts. An "mdat" in front of it is passed over on the way.
  if (!mp4.movie_seen) return Result::BadData;
  return Mp4StartReading(mp4);
}

void Mp4Create(CMp4Format& mp4) {
  mp4.recognise = Mp4Recognise;
  mp4.init = Mp4Init;
  mp4.read_packet = Mp4ReadPacket;
  mp4.seek = Mp4Seek;
}

}  // namespace

// Walks the atoms in what is left of the reader's current section and hands each to HandleAtom,
// which may call back here. The depth is kept in the format, not passed down, so it also counts
// through an inflated movie. At the limit the contents are left unread and the walk above goes on.
void Mp4ParseAtoms(CMp4Format& mp4, FormatReader& reader) {
  if (mp4.depth >= kMaxDepth) return;
  ++mp4.depth;
  // Fewer than 8 bytes can't hold a header, so padding at the end of a container is left alone.
  while (reader.Remaining() >= 8) {
    const std::optional<AtomHeader> header = ReadAtomHeader(reader);
    if (!header) break;
    // Once the movie is known, the sample data is never scanned.
    if (mp4.movie_seen && header->type == "mdat"_cc) break;
    // Holds the handler to this atom's body, so the next header is looked for where the size says,
    // not where the handler stopped.
    const Section atom(reader, header->body);
    HandleAtom(mp4, reader, header->type);
  }
  // A key lasts no longer than the walk it was set in. A caller that needs one again after a
  // nested walk has to set it anew.
  mp4.key.clear();
  --mp4.depth;
}

// Goes to the track being read, if there is one, or else to the host. With neither the comment is
// dropped.
void Mp4SendComment(const CMp4Format& mp4, std::u16string_view text) {
  if (mp4.track) {
    engine::SendComment(mp4.track->comments, text);
  } else if (mp4.host) {
    engine::SendComment(mp4.host->comments, text);
  }
}

// Sends the current key and the text up to the end of the section as one comment. Callers
// therefore set `mp4.key` first and narrow the reader to the text. Empty text sends nothing, not
// even the key.
void Mp4ReadText(CMp4Format& mp4, FormatReader& reader) {
  const engine::BlockRef bytes = reader.ReadUpTo(kMaxText);
  if (bytes.empty()) return;
  std::vector<uint8_t> scratch;
  std::u16string text = mp4.key + engine::Utf8ToText(bytes.Flatten(scratch));
  // The key takes its share of the limit: "TITLE=" leaves 505 units for the title.
  if (text.size() > kMaxText) text.resize(kMaxText);
  Mp4SendComment(mp4, text);
}

void Mp4Register() {
  engine::NodeRegisterClass({.node_class = kMp4Class,
                             .parent = engine::kFormatClass,
                             .priority = 1000,
                             .instance = engine::NewInstance<CMp4Format>,
                             .create = Mp4Create});
}

void Mp4Unregister() { engine::NodeUnRegisterClass(kMp4Class); }

}  // namespace splitter
