// Writes small containers built byte by byte into FOLDER/CLASS/, as seeds for the readers' fuzzing:
// the cases that no encoder writes, such as NSV, OpenDML indexes, movies stored apart, WAV sizes
// left open and 20-bit DVD sound.
// With an ASF clip, also the clip as a streaming server frames it, for the reader of MMS over HTTP.
// usage: fuzz_seeds FOLDER [ASF-CLIP]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/plugins/splitter/movie_fixture.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Builds every seed as a byte string in memory and has main write it into the folder named after
// its reader. The functions ending in Seeds return pairs of file name and contents; the smaller
// helpers build the frames, tracks, stamps and chunks that these put together, and count the sizes
// in their headers from the bodies they are given. Only MmsSeeds needs input, a clip to cut into
// chunks, and it returns an empty list when it can't find its way in that clip.
std::string NsvFrame(std::string_view video, std::string_view audio, std::string_view aux) {
  // The aux chunk has a 16-bit size and a type of its own, and counts towards the video size:
  // "aux" makes 2 + 4 + 3 = 9 bytes.
  const std::string aux_chunk =
      aux.empty() ? "" : Le16(static_cast<uint16_t>(aux.size())) + "AUXX" + std::string(aux);
  const size_t video_size = aux_chunk.size() + video.size();
  // The video size has 20 bits: the low four share the first byte with the number of aux chunks,
  // the rest follow. "pic2" with "aux" is 9 + 4 = 13 bytes, so the first byte is 0xD1 and the next
  // two are 0.
  return U8(static_cast<uint8_t>((video_size & 15) << 4 | (aux.empty() ? 0 : 1))) +
         Le16(static_cast<uint16_t>(video_size >> 4)) + Le16(static_cast<uint16_t>(audio.size())) +
         aux_chunk + std::string(video) + std::string(audio);
}

std::string NsvSync(std::string_view frame) {
  return "NSVsVP62MP3 " + Le16(320) + Le16(240) + U8(0x1E) + Le16(0) + std::string(frame);
}

std::vector<std::pair<std::string, std::string>> NsvSeeds() {
  std::string header = "NSVf" + Le32(40) + Le32(0) + Le32(2000) + Le32(0) + Zeros(8);
  // The fields above come to 28 bytes; the padding brings the header to the 40 that its own size
  // field gives.
  header.resize(40, '\0');
  // The middle frame starts with two marker bytes instead of a full sync header, and the last has
  // no sound.
  const std::string frames = NsvSync(NsvFrame("pic1", "snd1", "")) + "\xEF\xBE" +
                             NsvFrame("pic2", "snd2", "aux") + NsvSync(NsvFrame("pic3", "", ""));
  return {{"plain.nsv", frames}, {"header.nsv", header + frames}};
}

std::vector<std::pair<std::string, std::string>> AviSeeds() {
  const std::string pictures = StreamList("vids", "FMP4", 1, 25, 0, 0, BitmapInfo(16, 16, "FMP4"));
  const std::string sound =
      StreamList("auds", std::string(4, '\0'), 1, 44100, 0, 2, WaveFormat(1, 1, 44100, 2, 16));
  const std::vector<AviChunk> chunks = {{"00dc", "picture1"},
                                        {"01wb", "soundsound"},
                                        {"00dc", "pic2", false},
                                        {"00dc", "pic2", false, true},
                                        {"01wb", "sound"}};
  // The same chunks under four settings of the index. The last file declares only the pictures
  // while its "01wb" chunks stay, so a reader meets chunks of a stream without a header.
  return {{"relative.avi", AviFile({pictures, sound}, chunks, AviIndex::Relative)},
          {"absolute.avi", AviFile({pictures, sound}, chunks, AviIndex::Absolute)},
          {"opendml.avi", AviFile({pictures, sound}, chunks, AviIndex::OpenDml)},
          {"unindexed.avi", AviFile({pictures}, chunks, AviIndex::None)}};
}

TrackSpec Pictures(uint32_t count, uint32_t first_offset) {
  TrackSpec track{.entries = VideoEntry("mp4v", 16, 16), .duration = count * 40};
  track.times = {{count, 40}};
  track.chunk_map = {{1, 2}};
  track.sizes.assign(count, 4);
  // Two samples of 4 bytes share a chunk, so offsets step by 8: Pictures(4, 200) has chunks at 200
  // and 208.
  for (uint32_t i = 0; i < count; i += 2) track.offsets.push_back(first_offset + 4 * i);
  track.syncs = std::vector<uint32_t>{1, 5};
  return track;
}

std::vector<std::pair<std::string, std::string>> Mp4Seeds() {
  const std::string data = Atom("mdat", std::string(64, 'd'));
  const std::string header = FullAtom("mvhd", Zeros(8) + U32(1000) + U32(0) + Zeros(80));
  TrackSpec sound{.entries = AudioEntry("sowt", 1, 16, 8000), .time_scale = 8000};
  sound.times = {{16, 1}};
  sound.chunk_map = {{1, 16}};
  sound.constant_size = 2;
  sound.sample_count = 16;
  // In apart.mp4 the payload starts at byte 8, after the atom's size and type. Eight pictures of 4
  // bytes reach byte 40, and 16 sound samples of 2 bytes fill the rest up to 72.
  sound.offsets = {40};
  return {{"apart.mp4", data + Atom("moov", header + Track(Pictures(8, 8)) + Track(sound))},
          {"first.mov", Atom("moov", header + Track(Pictures(4, 200))) + data}};
}

/// Sizes of 0, as streaming writers leave them.
std::vector<std::pair<std::string, std::string>> WavSeeds() {
  // The fields must agree with each other: 2 channels of 16 bits make frames of 4 bytes, and 8000
  // of them a second make 32000 bytes.
  const std::string format = Le16(1) + Le16(2) + Le32(8000) + Le32(32000) + Le16(4) + Le16(16);
  return {{"open.wav", "RIFF" + Le32(0) + "WAVE" + "fmt " + Le32(16) + format + "data" + Le32(0) +
                           std::string(400, 's')}};
}

/// A 90 kHz stamp of an MPEG-2 header.
std::string Stamp(uint32_t value) {
  // The bits are split into groups of 3, 15 and 15, each closed by a marker bit of 1. Stamp(900)
  // gives 21 00 01 07 09.
  return U8(static_cast<uint8_t>(0x21 | (value >> 29 & 0x0E))) +
         U16(static_cast<uint16_t>((value >> 14 & 0xFFFE) | 1)) +
         U16(static_cast<uint16_t>((value << 1 & 0xFFFE) | 1));
}

/// Linear PCM of 20 bits in stereo and of 24 bits in six channels, in packets that cut its groups.
std::vector<std::pair<std::string, std::string>> MpegSeeds() {
  // The length is passed because the literal contains zero bytes, at which a plain C string would
  // end.
  const std::string pack = std::string("\0\0\1\xBA\x44\0\4\0\4\1\1\x89\xC3\xF8", 14);
  const auto stream = [&pack](uint8_t header) {
    std::string bytes;
    for (uint32_t packet = 0; packet < 8; ++packet) {
      // Two stereo samples of 20 bits take 10 bytes and two six-channel samples of 24 bits take
      // 36, so with 37 bytes a packet every packet here ends inside a group.
      std::string samples(37, '\0');
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(packet * 37 + i);
      const std::string body = U8(0x81) + U8(0x80) + U8(5) + Stamp(packet * 900) + U8(0xA0) +
                               U8(1) + U16(1) + U8(0) + U8(header) + U8(0x80) + samples;
      bytes += pack + std::string("\0\0\1\xBD", 4) + U16(static_cast<uint16_t>(body.size())) + body;
    }
    return bytes;
  };
  return {{"lpcm20.vob", stream(0x41)}, {"lpcm24.vob", stream(0x85)}};
}

// The length counts the 8 zero bytes as well as the body, so "meta" gives 12. It has 16 bits,
// which limits a correct chunk to a body of 65527 bytes.
std::string MmsChunk(char kind, std::string_view body) {
  return std::string{'$', kind} + Le16(static_cast<uint16_t>(body.size() + 8)) + Zeros(8) +
         std::string(body);
}

/// The header in one chunk, then a packet in each; the sizes come from the header's objects.
std::vector<std::pair<std::string, std::string>> MmsSeeds(const fs::path& clip) {
  std::ifstream in(clip, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::string data_object("\x36\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C",
                                16);
  const std::string file_properties(
      "\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
  const size_t data = bytes.find(data_object);
  const size_t properties = bytes.find(file_properties);
  if (data == bytes.npos || properties == bytes.npos || properties + 96 > bytes.size()) return {};
  // The packets start after the data object's header: identifier 16, size 8, file identifier 16,
  // packet count 8 and 2 reserved bytes.
  const size_t start = data + 50;
  size_t packet = 0;
  // Little-endian, so the loop starts at the highest byte: 80 0C 00 00 gives 3200.
  for (int i = 3; i >= 0; --i)
    packet = packet << 8 | static_cast<uint8_t>(bytes[properties + 92 + i]);
  if (packet == 0 || start > bytes.size()) return {};
  std::string stream = MmsChunk('H', std::string_view(bytes).substr(0, start));
  // At most 16 packets, and only whole ones: a packet cut off by the end of the clip is left out.
  for (size_t at = start, count = 0; at + packet <= bytes.size() && count < 16;
       at += packet, ++count) {
    stream += MmsChunk('D', std::string_view(bytes).substr(at, packet));
    if (count == 1) stream += MmsChunk('M', "meta");
  }
  return {{"framed.asf", stream + "$E" + Le16(8) + Zeros(8)}};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER [ASF-CLIP]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  // Without a clip the RASH folder is still created, but stays empty.
  for (auto& [reader, seeds] :
       {std::pair{"RNSV", NsvSeeds()}, std::pair{"RAVI", AviSeeds()}, std::pair{"MP4F", Mp4Seeds()},
        std::pair{"RWAV", WavSeeds()}, std::pair{"MPEG", MpegSeeds()},
        std::pair{"RASH", argc == 3 ? MmsSeeds(argv[2]) : decltype(NsvSeeds()){}}}) {
    fs::create_directories(folder / reader);
    for (const auto& [name, bytes] : seeds)
      std::ofstream(folder / reader / name, std::ios::binary) << bytes;
  }
  return 0;
}
