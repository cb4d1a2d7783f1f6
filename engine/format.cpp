// The services that the engine gives its container readers.
#include "engine/format.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/comments.h"

namespace engine {
namespace {

/// What WAVEFORMATEXTENSIBLE adds after the size word: valid bits, channel mask and the GUID
/// whose first two bytes are the real format tag.
constexpr size_t kExtensibleSize = 22;
constexpr size_t kExtensibleTagAt = 6;
constexpr uint32_t kBitmapInfoSize = 40;
constexpr uint32_t kMaxPaletteColours = 256;

}  // namespace

FormatStream* Format_AddStream(CFormatBase& format, std::unique_ptr<FormatStream> stream) {
  if (!stream || format.streams.size() >= kMaxStreams) return nullptr;
  stream->index = static_cast<int>(format.streams.size());
  if (!stream->reader && !format.readers.empty()) stream->reader = &format.reader();
  // What a file says of one stream, its language or its title, reaches the file's listener.
  if (!stream->comments && format.host) {
    stream->comments = [host = format.host](std::u16string_view comment) {
      SendComment(host->comments, comment);
    };
  }
  format.streams.push_back(std::move(stream));
  return format.streams.back().get();
}

void Format_RemoveStream(CFormatBase& format) {
  if (!format.streams.empty()) format.streams.pop_back();
}

FormatStream* Format_FindStream(const CFormatBase& format, int number) {
  for (const auto& stream : format.streams) {
    if (stream->number == number) return stream.get();
  }
  return nullptr;
}

void Format_PrepairStream(FormatStream& stream) {
  if (stream.prepared && *stream.prepared == stream.format) return;
  stream.prepared = std::make_shared<const PacketFormat>(stream.format);
  ++stream.revision;
}

bool Format_WaveFormat(FormatReader& reader, FormatStream& stream, int64_t size) {
  const Section section(reader, size);
  uint16_t tag = 0, channels = 0, block_align = 0, bits = 0;
  uint32_t rate = 0, byte_rate = 0;
  if (!reader.ReadLE(tag, channels, rate, byte_rate, block_align)) return false;
  if (!reader.ReadLE(bits)) bits = 0;
  PacketFormat& format = stream.format;
  format.type = PacketType::Audio;
  format.audio.tag = static_cast<AudioTag>(tag);
  format.audio.channels = channels;
  format.audio.sample_rate = static_cast<int>(rate);
  format.audio.block_align = block_align;
  format.audio.bits = bits;
  format.byte_rate = byte_rate;
  uint16_t extra_size = 0;
  if (!reader.ReadLE(extra_size)) return true;
  std::vector<uint8_t> extra = reader.ReadUpTo(extra_size).ToVector();
  if (format.audio.tag == AudioTag::Extensible && extra.size() >= kExtensibleSize) {
    const int valid_bits = extra[0] | extra[1] << 8;
    if (valid_bits > 0) format.audio.bits = valid_bits;
    format.audio.tag =
        static_cast<AudioTag>(extra[kExtensibleTagAt] | extra[kExtensibleTagAt + 1] << 8);
    extra.erase(extra.begin(), extra.begin() + kExtensibleSize);
  }
  format.extra = std::move(extra);
  return true;
}

bool Format_BitmapInfo(FormatReader& reader, FormatStream& stream, int64_t size) {
  const Section section(reader, size);
  uint32_t header_size = 0, image_size = 0, colours_used = 0;
  int32_t width = 0, height = 0, x_density = 0, y_density = 0;
  uint16_t planes = 0, bit_count = 0;
  FourCC compression = FourCC::None;
  uint32_t important = 0;
  if (!reader.ReadLE(header_size, width, height, planes, bit_count, compression, image_size,
                     x_density, y_density, colours_used, important)) {
    return false;
  }
  PacketFormat& format = stream.format;
  format.type = PacketType::Video;
  VideoFormat& video = format.video;
  video.width = width;
  // Negative for pictures stored top down; -2^31 has no positive twin.
  video.height = static_cast<int>(std::min<int64_t>(std::abs(int64_t{height}), INT32_MAX));
  video.bit_count = bit_count;
  video.fourcc = compression;
  if (header_size > kBitmapInfoSize && !reader.Skip(header_size - kBitmapInfoSize)) return true;
  if (bit_count > 0 && bit_count <= 8) {
    const uint32_t colours =
        colours_used ? std::min(colours_used, kMaxPaletteColours) : 1u << bit_count;
    video.palette.clear();
    for (uint32_t i = 0; i < colours; ++i) {
      uint8_t blue = 0, green = 0, red = 0;
      if (!reader.ReadLE(blue, green, red, Pad<1>{})) break;
      video.palette.push_back(uint32_t{red} << 16 | uint32_t{green} << 8 | blue);
    }
  }
  format.extra = reader.ReadUpTo(reader.Remaining()).ToVector();
  return true;
}

FormatReader& Format_FindReader(CFormatBase& format, int64_t lowest, int64_t highest) {
  RangeReader* nearest = nullptr;
  uint64_t nearest_distance = 0;
  for (RangeReader& range : format.readers) {
    if (!range.lowest) {
      range.lowest = lowest;
      range.highest = highest;
      return *range.reader;
    }
    if (lowest <= range.highest && highest >= *range.lowest) {
      range.lowest = std::min(*range.lowest, lowest);
      range.highest = std::max(range.highest, highest);
      return *range.reader;
    }
    // Unsigned, so that offsets far apart, as a damaged file gives them, can't overflow.
    const uint64_t distance =
        lowest > range.highest
            ? static_cast<uint64_t>(lowest) - static_cast<uint64_t>(range.highest)
            : static_cast<uint64_t>(*range.lowest) - static_cast<uint64_t>(highest);
    if (!nearest || distance < nearest_distance) {
      nearest_distance = distance;
      nearest = &range;
    }
  }
  if (format.readers.size() < kMaxReaders && format.open_again) {
    if (std::unique_ptr<CStreamBase> input = format.open_again()) {
      format.readers.push_back({std::make_unique<FormatReader>(std::move(input)), lowest, highest});
      return *format.readers.back().reader;
    }
  }
  nearest->lowest = std::min(*nearest->lowest, lowest);
  nearest->highest = std::max(nearest->highest, highest);
  return *nearest->reader;
}

FormatStream* Format_DefSyncStream(const CFormatBase& format, const FormatReader& reader) {
  FormatStream* best = nullptr;
  int best_rank = -1;
  for (const auto& stream : format.streams) {
    if (stream->reader != &reader) continue;
    const int rank = (stream->format.type == PacketType::Video ? 2 : 0) + (stream->in_use ? 1 : 0);
    if (rank > best_rank) {
      best_rank = rank;
      best = stream.get();
    }
  }
  return best;
}

void Format_AfterSeek(CFormatBase& format) {
  format.pending.clear();
  if (format.reset_parser) format.reset_parser(format);
  if (format.release_stream) {
    for (const auto& stream : format.streams) format.release_stream(format, *stream);
  }
}

Result Format_Seek(CFormatBase& format, int64_t position) {
  if (!format.reader().Seek(position)) return Result::NotSupported;
  Format_AfterSeek(format);
  return Result::Ok;
}

Result Format_SeekForce(CFormatBase& format, int64_t position) {
  if (!format.reader().SeekForce(position)) return Result::NotSupported;
  Format_AfterSeek(format);
  return Result::Ok;
}

namespace {

int64_t AlignToPacket(const CFormatBase& format, int64_t position) {
  position = std::max(position, format.data_start);
  if (format.packet_size > 0) {
    position -= (position - format.data_start) % format.packet_size;
  }
  return position;
}

/// Packets to read at a probe before it counts as having found no time.
constexpr int kProbePackets = 400;
/// A search by packet times halves the range this often at most, and stops at this much.
constexpr int kSearchRounds = 12;
constexpr int64_t kSearchResolution = 4096;

/// The key picture resumed at, by its stream and decode time.
struct ResumeKey {
  const FormatStream* stream;
  Ticks decoded;
};

/// Of the packets read, in the order read, those to deliver for resuming at `time`: from each
/// stream's last one that starts no later, which is still playing then.
void KeepPlaying(std::vector<MediaPacket>& read, Ticks time, std::deque<MediaPacket>& pending,
                 const std::optional<ResumeKey>& key = std::nullopt) {
  std::map<const FormatStream*, size_t> first;
  for (size_t i = 0; i < read.size(); ++i) {
    const MediaPacket& packet = read[i];
    if (packet.time < 0) continue;
    // The key picture's stream from the picture itself, which may be seen later than decoded.
    const Ticks until = key && key->stream == packet.stream ? key->decoded : time;
    const auto [at, added] = first.try_emplace(packet.stream, i);
    if (!added && packet.time <= until && read[at->second].time <= until) at->second = i;
  }
  for (size_t i = 0; i < read.size(); ++i) {
    const auto at = first.find(read[i].stream);
    if (at != first.end() && i >= at->second) pending.push_back(std::move(read[i]));
  }
}

/// Reads from `position` up to the first key packet with a time of the stream that the seek goes
/// by; that one and those after it are kept in `pending`, and with them what other streams have
/// playing at its time.
std::optional<Ticks> Probe(CFormatBase& format, int64_t position) {
  if (!format.reader().Seek(position)) return std::nullopt;
  Format_AfterSeek(format);
  const FormatStream* sync = Format_DefSyncStream(format, format.reader());
  std::vector<MediaPacket> before;
  for (int count = 0; count < kProbePackets; ++count) {
    if (format.host && format.host->stop.stop_requested()) return std::nullopt;
    MediaPacket packet;
    const Result result = format.read_packet(format, format.reader(), packet);
    if (result == Result::EndOfData) return std::nullopt;
    if (result != Result::Ok && result != Result::NoPacketYet) continue;
    if (!packet.stream || packet.data.empty()) {
      if (format.reader().Eof()) return std::nullopt;
      continue;
    }
    if (!format.pending.empty()) {
      format.pending.push_back(std::move(packet));
      continue;
    }
    if (sync && packet.stream != sync) {
      before.push_back(std::move(packet));
      continue;
    }
    if (packet.time < 0 || !packet.key) continue;
    const Ticks time = packet.time;
    before.push_back(std::move(packet));
    KeepPlaying(before, time, format.pending);
    // Keep what follows the key packet too, until the reader is back at the stream.
    return time;
  }
  return std::nullopt;
}

/// From `position` on, where the reader stood before the last key packet that is not after
/// `time`; `position` itself when there is none.
int64_t LastKeyBefore(CFormatBase& format, int64_t position, Ticks time) {
  if (!format.reader().Seek(position)) return position;
  Format_AfterSeek(format);
  const FormatStream* sync = Format_DefSyncStream(format, format.reader());
  int64_t found = position;
  for (int count = 0; count < kProbePackets * 4; ++count) {
    if (format.host && format.host->stop.stop_requested()) break;
    const int64_t before = format.reader().position();
    MediaPacket packet;
    const Result result = format.read_packet(format, format.reader(), packet);
    if (result == Result::EndOfData || (!packet.stream && format.reader().Eof())) break;
    if (!packet.stream || packet.data.empty() || !packet.key || packet.time < 0) continue;
    if (sync && packet.stream != sync) continue;
    if (packet.time > time) break;
    // A packet of fixed size may hold the end of one object and the start of the next.
    found = AlignToPacket(format, before);
  }
  return found;
}

}  // namespace

void Format_ResumeAt(CFormatBase& format, FormatReader& reader, Ticks time, int64_t picture,
                     Ticks decoded) {
  std::vector<MediaPacket> read;
  std::map<const FormatStream*, bool> past;
  std::optional<ResumeKey> key;
  const auto done = [&] {
    if (reader.position() <= picture) return false;
    const FormatStream* sync = Format_DefSyncStream(format, reader);
    if (sync && !past[sync]) return false;
    return std::ranges::all_of(past, [](const auto& stream) { return stream.second; });
  };
  for (int count = 0; count < kProbePackets * 4 && !done(); ++count) {
    if (format.host && format.host->stop.stop_requested()) break;
    MediaPacket packet;
    const Result result = format.read_packet(format, reader, packet);
    if (result == Result::EndOfData) break;
    if (result != Result::Ok && result != Result::NoPacketYet) continue;
    if (!packet.stream || packet.data.empty()) {
      if (reader.Eof()) break;
      continue;
    }
    if (!key && decoded >= 0 && packet.key && packet.time == decoded &&
        packet.stream->format.type == PacketType::Video) {
      key = ResumeKey{packet.stream, decoded};
    }
    bool& passed = past[packet.stream];
    passed = passed || packet.time > std::max(time, decoded);
    read.push_back(std::move(packet));
  }
  KeepPlaying(read, time, format.pending, key);
}

Result Format_SeekByPacket(CFormatBase& format, const SeekRequest& request) {
  if (request.position >= 0 || request.time <= 0) {
    const int64_t position = request.position >= 0 ? request.position : format.data_start;
    if (!format.reader().Seek(AlignToPacket(format, position))) return Result::NotSupported;
    Format_AfterSeek(format);
    return Result::Ok;
  }
  const int64_t end =
      format.file_size > 0 ? format.file_size : format.reader().Length().value_or(0);
  if (end <= format.data_start) return Result::NotSupported;
  if (format.save_parse_state) format.save_parse_state(format, true);
  // Bisect on the times that packets give, then settle on the last probe that is early enough.
  int64_t low = format.data_start, high = end;
  int64_t best = format.data_start;
  for (int round = 0;
       round < kSearchRounds && high - low > std::max(format.packet_size, kSearchResolution);
       ++round) {
    const int64_t middle = AlignToPacket(format, low + (high - low) / 2);
    const std::optional<Ticks> time = Probe(format, middle);
    if (time && *time <= request.time) {
      best = middle;
      low = middle;
    } else {
      high = middle;
    }
  }
  best = LastKeyBefore(format, best, request.time);
  if (!Probe(format, best)) {
    if (format.save_parse_state) format.save_parse_state(format, false);
    if (!format.reader().Seek(format.data_start)) return Result::NotSupported;
    Format_AfterSeek(format);
  }
  return Result::Ok;
}

}  // namespace engine
