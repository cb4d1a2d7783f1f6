// The engine's own codec for linear and companded PCM, over WAV and AIFF files that ffmpeg makes,
// against the samples that ffmpeg decodes from them.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/decoder.h"
#include "engine/demuxer.h"
#include "engine/plugin_set.h"
#include "tests/plugins/clips.h"

namespace {

using namespace engine;

// The output is headerless samples on ffmpeg's standard output. The path stands in single quotes
// for the shell, so it must hold none itself.
std::vector<uint8_t> FfmpegSamples(const std::string& path, std::string_view format) {
  const std::string command = "ffmpeg -v error -i '" + path + "' -f " + std::string(format) + " -";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  // A read may fill only part of the buffer, so just `count` bytes are kept; zero means the pipe
  // has ended.
  for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + count);
  pclose(pipe);
  return bytes;
}

TEST(PcmCodec, PassesLinearSoundAndExpandsALawAndMuLaw) {
  struct Case {
    const char* name;
    const char* codec;
    const char* raw;  ///< What ffmpeg gives of the same file, in the codec's output layout.
  };
  // Companded bytes are expected widened to 16 bits, while the 24-bit samples stay big-endian.
  const Case cases[] = {
      {"s16.wav", "pcm_s16le", "s16le"},  {"u8.wav", "pcm_u8", "u8"},
      {"alaw.wav", "pcm_alaw", "s16le"},  {"mulaw.wav", "pcm_mulaw", "s16le"},
      {"s24.aiff", "pcm_s24be", "s24be"},
  };
  const PluginSet plugins;
  const testing_support::ClipFolder clips;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        clips
            .Make(c.name,
                  std::string("-f lavfi -i sine=frequency=300:duration=0.5 -ac 2 -c:a ") + c.codec)
            .string();
    const Host host;
    Demuxer demuxer(host);
    ASSERT_EQ(demuxer.Open(path), Result::Ok);
    std::unique_ptr<Decoder> decoder;
    std::vector<uint8_t> decoded;
    MediaPacket packet;
    // Any result but Ok ends the loop, so a failed read shows up below as missing samples.
    while (demuxer.Read(packet) == Result::Ok) {
      // Made once, from the first packet's stream, and kept for all later packets.
      if (!decoder) decoder = Decoder::Create(*packet.stream->prepared, host);
      ASSERT_TRUE(decoder);
      decoder->Decode(packet, [&](const CCodecBase& codec) {
        decoded.insert(decoded.end(), codec.output.planes[0],
                       codec.output.planes[0] + codec.output.length);
      });
    }
    // Lengths must match too: half a second of 16-bit stereo at 44100 Hz is 22050 * 4 = 88200
    // bytes.
    EXPECT_EQ(decoded, FfmpegSamples(path, c.raw));
  }
}

}  // namespace
