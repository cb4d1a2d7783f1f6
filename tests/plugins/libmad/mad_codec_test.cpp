/*
 * Checks the libmad codec node by encoding short sine tones, driving the node through its own
 * function pointers and looking at the frames that come out. The Decoding helper plays the engine:
 * it creates the node, gives it an input format, then feeds packets and copies the output after
 * each Ok. On top of it the tests compare samples with a reference decode and check frame times,
 * the state after a flush and the wait before a change of rate. The last test loads the built
 * plugin as a shared library, whose codec class can be created only between registering and
 * unregistering.
 */
#include "plugins/libmad/mad_codec.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/plugin.h"
#include "tests/plugins/clips.h"

namespace plugins::mad {
namespace {

using engine::CodecPacket;
using engine::Result;
using engine::Ticks;
using testing_support::ClipFolder;
using testing_support::ClipPacket;

constexpr double kUnit = 1 << 28;  // libmad's 1.0

// One output of the node, copied out of its planes so that a test can still look at it after later
// calls.
struct Frame {
  std::vector<mad_fixed_t> left;
  std::vector<mad_fixed_t> right;  ///< Empty for mono output.
  Ticks time;
  int sample_rate;
};

/// Drives a codec node as the engine does: a packet, then calls without one while it gives frames.
class Decoding {
 public:
  // MadCreate comes first because update_input is called through the node itself, and the input
  // format has to be in place before that call.
  explicit Decoding(const engine::PacketFormat& input) {
    MadCreate(codec_);
    codec_.input_format = input;
    EXPECT_EQ(codec_.update_input(codec_), Result::Ok);
  }

  CMadCodec& codec() { return codec_; }
  std::vector<Frame>& frames() { return frames_; }

  /// Gives the first answer.
  Result Feed(std::span<const uint8_t> bytes, Ticks time = engine::kNoTime) {
    const CodecPacket packet{bytes, time, true};
    return Pull(&packet, {});
  }
  void Feed(const std::vector<ClipPacket>& packets) {
    for (const auto& packet : packets) std::ignore = Feed(packet.data, packet.time);
  }
  // Tests that count frames or samples call this after their last packet; otherwise frames that
  // the node still holds would be missing from the count.
  void Drain() { std::ignore = Pull(nullptr, {.draining = true}); }

 private:
  // The packet goes with the first call alone, while the flow state goes with each one. The loop
  // ends at the first answer other than Ok, but the first answer is returned, so a caller can tell
  // whether the packet itself completed a frame.
  Result Pull(const CodecPacket* packet, engine::FlowState flow) {
    const Result first = codec_.process(codec_, packet, flow);
    for (Result result = first; result == Result::Ok;
         result = codec_.process(codec_, nullptr, flow)) {
      // The length is in bytes and covers one plane, so 4608 bytes of four-byte samples are 1152
      // samples on each side.
      const size_t count = codec_.output.length / sizeof(mad_fixed_t);
      const auto plane = [&](size_t index) {
        const auto* samples = reinterpret_cast<const mad_fixed_t*>(codec_.output.planes[index]);
        return samples ? std::vector(samples, samples + count) : std::vector<mad_fixed_t>();
      };
      // The rate is read anew for every frame, as the output format can change in the middle of a
      // stream.
      frames_.push_back(
          {plane(0), plane(1), codec_.output.time, codec_.output_format.audio.sample_rate});
    }
    return first;
  }

  CMadCodec codec_;
  std::vector<Frame> frames_;
};

engine::PacketFormat AudioInput(int channels = 0, int sample_rate = 0) {
  engine::PacketFormat format;
  format.type = engine::PacketType::Audio;
  format.audio = {.tag = engine::AudioTag::Mp3, .channels = channels, .sample_rate = sample_rate};
  return format;
}

class MadCodecTest : public testing::Test {
 protected:
  // The Xing frame and the ID3 tag are turned off so that the file begins with a frame of sound.
  // Either would shift the byte offsets and frame counts that the tests rely on.
  std::filesystem::path SineClip(std::string_view name, std::string_view audio,
                                 std::string_view seconds = "1") const {
    return clips_.Make(name, "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                 std::string(seconds) + " " + std::string(audio) +
                                 " -c:a libmp3lame -write_xing 0 -id3v2_version 0 -f mp3");
  }
  std::vector<uint8_t> Sine(std::string_view name, std::string_view audio,
                            std::string_view seconds = "1") const {
    return testing_support::ReadAll(SineClip(name, audio, seconds));
  }

  // Decodes a clip by itself, which gives the baseline for a test that joins several clips.
  static size_t FrameCount(const std::vector<uint8_t>& mp3, const engine::PacketFormat& input) {
    Decoding decoding(input);
    decoding.Feed({{mp3}});
    decoding.Drain();
    return decoding.frames().size();
  }

  ClipFolder clips_;
};

TEST_F(MadCodecTest, DecodesTheSamplesThatTheReferenceDecodes) {
  struct Clip {
    const char* name;
    const char* arguments;
    int channels;
    int sample_rate;
    double steps;  ///< Of 16-bit sound, within which the samples agree.
  };
  const std::string sine = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 ";
  for (const Clip& clip : {
           Clip{"stereo.mp3", "-ac 2 -b:a 128k -c:a libmp3lame -write_xing 0 -f mp3", 2, 44100, 1},
           Clip{"low.mp3", "-ac 1 -ar 22050 -c:a libmp3lame -write_xing 0 -f mp3", 1, 22050, 1},
           // Fixed point and floating point part a little further in layer II.
           Clip{"layer2.mp2", "-ac 2 -c:a mp2 -f mp2", 2, 44100, 2},
       }) {
    SCOPED_TRACE(clip.name);
    const auto mp3 = clips_.Make(clip.name, sine + clip.arguments);
    const auto reference = testing_support::ReadAll(
        clips_.Make("reference.raw", "-i '" + mp3.string() + "' -f f32le -c:a pcm_f32le"));
    std::vector<float> expected(reference.size() / sizeof(float));
    std::memcpy(expected.data(), reference.data(), expected.size() * sizeof(float));

    Decoding decoding(AudioInput(clip.channels, clip.sample_rate));
    // Frames of the 128 kbit/s clip take 417 or 418 bytes, so cuts at 1000 bytes fall inside
    // frames and the node has to join them across packets.
    decoding.Feed(testing_support::Pieces(testing_support::ReadAll(mp3), 1000));
    decoding.Drain();

    std::vector<float> decoded;
    for (const Frame& frame : decoding.frames()) {
      ASSERT_EQ(frame.right.size(), clip.channels == 2 ? frame.left.size() : 0);
      for (size_t index = 0; index < frame.left.size(); ++index) {
        // Left and right alternate here because the reference file is interleaved while the node
        // gives separate planes.
        decoded.push_back(static_cast<float>(frame.left[index] / kUnit));
        if (clip.channels == 2) decoded.push_back(static_cast<float>(frame.right[index] / kUnit));
      }
    }
    // Equal sizes show that no frame was lost at either end, and keep the loop below within both
    // vectors.
    ASSERT_EQ(decoded.size(), expected.size());
    double worst = 0;
    for (size_t index = 0; index < decoded.size(); ++index) {
      worst = std::max(worst, std::abs(double{decoded[index]} - expected[index]));
    }
    // One step is 1/32768 of full scale, about 0.00003, and layer II is allowed two.
    EXPECT_LT(worst, clip.steps / (1 << 15));
    EXPECT_EQ(decoding.codec().output_format.audio.sample_rate, clip.sample_rate);
    EXPECT_TRUE(decoding.codec().output_format.audio.planar);
  }
}

TEST_F(MadCodecTest, AFrameBegunBeforeATimedPacketStartsEarlierByItsBytes) {
  const auto mp3 = Sine("stereo.mp3", "-ac 2 -b:a 128k");
  Decoding decoding(AudioInput(2, 44100));
  const Ticks time = 10 * engine::kTicksPerSecond;
  // 300 bytes are less than one frame of 417, so nothing can come out yet.
  EXPECT_EQ(decoding.Feed(std::span(mp3).first(300)), Result::NeedMoreInput);
  std::ignore = decoding.Feed(std::span(mp3).subspan(300, 2000), time);
  ASSERT_FALSE(decoding.frames().empty());
  // 128 kbit/s are 16000 bytes a second, so 300 bytes take 307 ticks.
  EXPECT_EQ(decoding.frames().front().time, time - 307);
  // The packet's time is used up by the first frame, so the one after it carries none.
  EXPECT_EQ(decoding.frames()[1].time, engine::kNoTime);
}

// A layer III frame may take bits from the frames before it, which are gone after a jump. The
// flushed decoder therefore gives one frame fewer than a fresh one, and its first output is
// stamped one frame, 1152 samples or about 26 ms, after the packet's time.
TEST_F(MadCodecTest, AfterAJumpTheFirstFrameIsPassedOverButKeepsItsTime) {
  const auto mp3 = Sine("stereo.mp3", "-ac 2");
  Decoding decoding(AudioInput());
  decoding.Feed({{mp3}});
  decoding.Drain();
  const size_t all = decoding.frames().size();

  decoding.codec().flush(decoding.codec());
  decoding.frames().clear();
  const Ticks time = engine::kTicksPerSecond;
  decoding.Feed({{mp3, time}});
  decoding.Drain();
  EXPECT_EQ(decoding.frames().size(), all - 1);
  EXPECT_EQ(decoding.frames().front().time, time + engine::ToTicks(1152, 44100));
}

TEST_F(MadCodecTest, AnotherRateMustLastSixteenFramesToChangeTheOutput) {
  const auto stereo = Sine("stereo.mp3", "-ac 2");
  const auto mono = Sine("mono.mp3", "-ac 1 -ar 22050");
  // 0.2 s at 22050 Hz are 4410 samples, about eight frames of 576 plus the encoder's padding, so
  // this run ends before it reaches sixteen.
  const auto odd_run = Sine("short.mp3", "-ac 1 -ar 22050", "0.2");

  const size_t stereo_frames = FrameCount(stereo, AudioInput(2, 44100));
  const size_t mono_frames = FrameCount(mono, AudioInput(1, 22050));

  Decoding decoding(AudioInput(2, 44100));
  decoding.Feed({{stereo}, {odd_run}, {stereo}, {mono}});
  decoding.Drain();
  const auto& frames = decoding.frames();
  // The short run adds nothing, and the long mono run loses the sixteen frames that pass before
  // the output changes.
  ASSERT_EQ(frames.size(), 2 * stereo_frames + mono_frames - 16);
  const auto switched = frames.begin() + static_cast<ptrdiff_t>(2 * stereo_frames);
  EXPECT_TRUE(std::all_of(frames.begin(), switched,
                          [](const Frame& frame) { return frame.sample_rate == 44100; }));
  EXPECT_EQ(switched->sample_rate, 22050);
  // Mono frames on a stereo output are heard on both sides.
  EXPECT_EQ(switched->left, switched->right);
  EXPECT_EQ(decoding.codec().output_format.audio.channels, 2);
}

TEST(MadPlugin, RegistersItsCodecOnlyForItsInterface) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
  // keeps the plugin's symbols from serving other libraries.
  void* library = dlopen(VEMLA_LIBMAD_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(library) << dlerror();
  // The symbols are looked up by name, so the compiler can't check these signatures; they have to
  // be kept in step with the plugin by hand.
  const auto enter = reinterpret_cast<engine::Result (*)(int)>(dlsym(library, "DLLRegister"));
  const auto leave = reinterpret_cast<void (*)()>(dlsym(library, "DLLUnRegister"));
  ASSERT_TRUE(enter && leave);
  const engine::Host host;

  // A refused version must leave nothing registered, which the failed creation on the next line
  // shows.
  EXPECT_EQ(enter(engine::kInterfaceVersion - 1), Result::WrongVersion);
  EXPECT_FALSE(engine::NodeCreate(kMadCodecClass, host));
  ASSERT_EQ(enter(engine::kInterfaceVersion), Result::Ok);
  EXPECT_TRUE(engine::NodeCreate<engine::CCodecBase>(kMadCodecClass, host));
  leave();
  EXPECT_FALSE(engine::NodeCreate(kMadCodecClass, host));
}

}  // namespace
}  // namespace plugins::mad
