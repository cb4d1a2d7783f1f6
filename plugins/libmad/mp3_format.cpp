#include "plugins/libmad/mp3_format.h"

#include <algorithm>

#include "engine/mpeg_audio.h"

namespace plugins::mad {
namespace {

using namespace engine;

constexpr int kSyncTries = 2048;
constexpr int kRates[] = {44100, 48000, 32000, 99999};
enum XingFlag : uint32_t { kFrames = 1, kBytes = 2, kToc = 4 };
/// VBRI stands this far after the frame header.
constexpr int64_t kVbriOffset = 32;
/// More entries than a long file has; a larger count is damage.
constexpr int kMaxVbriEntries = 65536;

Match Mp3Recognise(CMp3Format&, Bytes head) {
  if (head.size() >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') return Match::Certain;
  const std::optional<MpegAudioHeader> first = ParseMpegAudioHeader(head);
  if (!first) return Match::No;
  const auto next = static_cast<size_t>(first->frame_bytes);
  if (next + 4 <= head.size() && ParseMpegAudioHeader(head.subspan(next))) return Match::Certain;
  return Match::Possible;
}

/// The byte length of each segment of a VBRI table; none when the table is cut short or its entries
/// have a size that no table has.
std::vector<int64_t> ReadVbriTable(FormatReader& reader, int count, int64_t scale, int entry_size) {
  std::vector<int64_t> table;
  if (entry_size < 1 || entry_size > 4) return table;
  for (int i = 0; i < count; ++i) {
    int64_t value = 0;
    for (int b = 0; b < entry_size; ++b) {
      const std::optional<uint8_t> byte = reader.ReadByte();
      if (!byte) return {};
      value = value << 8 | *byte;
    }
    table.push_back(value * scale);
  }
  return table;
}

/// Reads the Xing or VBRI header of the frame at the reader.
void ReadVbrHeader(CMp3Format& mp3, FormatReader& reader) {
  std::optional<uint8_t> second;
  int tries = 0;
  for (; tries < kSyncTries; ++tries) {
    const std::optional<uint8_t> byte = reader.ReadByte();
    if (!byte) return;
    if (*byte != 0xFF) continue;
    second = reader.ReadByte();
    if (second && (*second & 0xE0) == 0xE0) break;
  }
  if (tries == kSyncTries) return;
  const int64_t header_end = reader.position() + 2;
  uint8_t third = 0, fourth = 0;
  if (!reader.ReadBE(third, fourth)) return;
  const int version = *second >> 3 & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5.
  const int layer = *second >> 1 & 3;    // 3 layer I.
  int rate = kRates[third >> 2 & 3];
  if (version == 2) rate /= 2;
  if (version == 0) rate /= 4;
  const bool mono = fourth >> 6 == 3;
  int64_t samples = layer == 3 ? 384 : 1152;
  int side = mono ? 17 : 32;
  if (version != 3) {
    side = mono ? 9 : 17;
    if (layer == 1) samples = 576;
  }
  FourCC tag = FourCC::None;
  if (!reader.Skip(side) || !reader.ReadLE(tag)) return;
  // "Info" is what a constant-rate encoder writes in its place, in the same layout. Its table is
  // too coarse to seek by where the bytes follow the time anyway, but its counts hold: its frame
  // may be coded at another rate than the sound's, so the base's rate from the first frame
  // misleads.
  if (tag == "Xing"_cc || tag == "Info"_cc) {
    uint32_t flags = 0, value = 0;
    if (!reader.ReadBE(flags)) return;
    if (flags & kFrames && reader.ReadBE(value)) mp3.frames = value;
    if (flags & kBytes && reader.ReadBE(value)) mp3.bytes = value;
    if (flags & kToc && tag == "Xing"_cc && reader.ReadBE(mp3.toc)) mp3.has_toc = true;
  } else if (reader.Seek(header_end + kVbriOffset) && reader.ReadLE(tag) && tag == "VBRI"_cc) {
    uint32_t bytes = 0, frames = 0;
    uint16_t entries = 0, scale = 0, entry_size = 0, frames_per_entry = 0;
    if (!reader.ReadBE(Pad<6>{}, bytes, frames, entries, scale, entry_size, frames_per_entry))
      return;
    mp3.bytes = bytes;
    mp3.frames = frames;
    if (rate > 0) mp3.vbri_entry_time = MulDiv64(frames_per_entry * samples, kTicksPerSecond, rate);
    // A table that can't be used still leaves the counts for the duration and the byte rate.
    mp3.vbri = ReadVbriTable(reader, std::min(entries + 1, kMaxVbriEntries), scale, entry_size);
  }
  if (mp3.frames > 0 && rate > 0) {
    mp3.duration = MulDiv64(mp3.frames * samples, kTicksPerSecond, rate);
    if (mp3.bytes > 0 && mp3.duration > 0 && !mp3.streams.empty()) {
      mp3.streams.front()->format.byte_rate = MulDiv64(mp3.bytes, kTicksPerSecond, mp3.duration);
      mp3.byte_rate = mp3.streams.front()->format.byte_rate;
      Format_PrepairStream(*mp3.streams.front());
    }
  }
}

Result Mp3Init(CMp3Format& mp3) {
  const Result result = RawAudioInit(mp3);
  mp3.has_toc = false;
  mp3.frames = 0;
  mp3.vbri.clear();
  mp3.vbri_entry_time = 0;
  mp3.bytes = std::max<int64_t>(mp3.file_size - mp3.data_start, 0);
  if (result != Result::Ok) return result;
  FormatReader& reader = mp3.reader();
  ReadVbrHeader(mp3, reader);
  if (!reader.Seek(mp3.data_start)) return Result::Failed;
  return result;
}

/// Where the VBR header puts `time`; -1 without one.
int64_t VbrPosition(const CMp3Format& mp3, Ticks time) {
  const Ticks duration = mp3.duration;
  if (!mp3.vbri.empty()) {
    // The table holds one entry more than it counts, and the duration divided among all of them
    // would make each too short, so seeks would land later the farther they go.
    const Ticks per_entry =
        mp3.vbri_entry_time > 0 ? mp3.vbri_entry_time : duration / std::ssize(mp3.vbri);
    if (per_entry <= 0) return -1;
    int64_t position = mp3.data_start;
    size_t entry = 0;
    while (time > 0 && entry < mp3.vbri.size()) {
      position += mp3.vbri[entry++];
      time -= per_entry;
    }
    // Back into the last entry, by the part of it that lies after the time.
    if (entry > 0) position += MulDiv64(time, mp3.vbri[entry - 1], per_entry);
    return position;
  }
  if (mp3.has_toc && mp3.bytes > 0) {
    const int64_t percent = std::min<int64_t>(MulDiv64(time, 100, duration), 99);
    const int64_t a = mp3.toc[static_cast<size_t>(percent)];
    const int64_t b = percent == 99 ? 256 : mp3.toc[static_cast<size_t>(percent) + 1];
    const Ticks start = MulDiv64(percent, duration, 100);
    const int64_t share = a * 1024 + MulDiv64(time - start, (b - a) * 1024, duration);
    return MulDiv64(share, mp3.bytes, 262144) + mp3.data_start;
  }
  return -1;
}

Result Mp3Seek(CMp3Format& mp3, const SeekRequest& request) {
  SeekRequest wanted = request;
  if (request.position < 0 && request.time > 0 && mp3.duration > 0) {
    wanted.time = std::min(request.time, mp3.duration);
    wanted.position = VbrPosition(mp3, wanted.time);
  }
  return RawAudioSeek(mp3, wanted);
}

void Mp3Create(CMp3Format& mp3) {
  mp3.tag = AudioTag::Mp3;
  mp3.recognise = Mp3Recognise;
  mp3.init = Mp3Init;
  mp3.seek = Mp3Seek;
}

}  // namespace

void Mp3FormatRegister() {
  NodeRegisterClass({kMp3FormatClass, kRawAudioClass, 995, NewInstance<CMp3Format>, Mp3Create});
}

}  // namespace plugins::mad
