// The player over clips that ffmpeg makes, with the real plug-ins, SDL's dummy sound device and a
// picture sink that only counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/codec.h"
#include "engine/context.h"
#include "engine/player.h"
#include "engine/plugin_set.h"
#include "tests/plugins/clips.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;

class Recorder final : public PictureSink {
 public:
  virtual ~Recorder() = default;
  PlayerListener Listener() {
    return {[this](PlayerEvent event) { Add(event); },
            [this](int number, std::u16string_view text) {
              std::lock_guard lock(mutex_);
              errors_.push_back(number);
              error_text_ = text;
              changed_.notify_all();
            }};
  }
  void Show(std::shared_ptr<const Picture> picture) override {
    std::lock_guard lock(mutex_);
    ++pictures_;
    last_ = std::move(picture);
    changed_.notify_all();
  }

  /// Waits until the event has come `count` times in all.
  bool WaitFor(PlayerEvent event, int count = 1, std::chrono::seconds limit = 20s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit,
                             [&] { return std::ranges::count(events_, event) >= count; });
  }
  bool WaitForError() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return !errors_.empty(); });
  }
  bool WaitForPictures(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return pictures_ >= count; });
  }
  int pictures() {
    std::lock_guard lock(mutex_);
    return pictures_;
  }
  Area last_place() {
    std::lock_guard lock(mutex_);
    return last_ ? last_->place : Area{};
  }
  std::vector<int> errors() {
    std::lock_guard lock(mutex_);
    return errors_;
  }
  std::u16string error_text() {
    std::lock_guard lock(mutex_);
    return error_text_;
  }

 private:
  void Add(PlayerEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PlayerEvent> events_;
  std::vector<int> errors_;
  std::u16string error_text_;
  int pictures_ = 0;
  std::shared_ptr<const Picture> last_;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  std::string Clip(std::string_view name, std::string_view codecs) {
    const std::string sources =
        "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i "
        "sine=frequency=440:duration=2 ";
    return clips_.Make(name, sources + std::string(codecs)).string();
  }

  testing_support::ClipFolder clips_;
  PluginSet plugins_;
  Recorder recorder_;
};

constexpr Viewport kViewport{{0, 0, 320, 180}, {0, 0, 800, 480}};

TEST_F(PlayerTest, PlaysToTheEndFittingThePictureToTheViewport) {
  for (const char* codecs : {"-c:v flv -c:a libmp3lame -ar 22050",
                             "-c:v libx264 -pix_fmt yuv420p -bf 2 -g 12 -c:a libmp3lame"}) {
    SCOPED_TRACE(codecs);
    Recorder recorder;
    Player player(recorder, recorder.Listener());
    player.SetViewport(kViewport);
    const auto start = std::chrono::steady_clock::now();
    player.Open(Clip(codecs[6] == 'f' ? "a.flv" : "b.flv", codecs));
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::Opened));
    // FLV states no duration: a local file is measured at its end.
    EXPECT_NEAR(player.Get(PlayerParam::Duration), 2 * kTicksPerSecond, kTicksPerSecond / 10);
    EXPECT_EQ(player.Get(PlayerParam::Play), 1);
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::End));
    // In real time: neither hurried nor held back.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1800ms);
    EXPECT_GE(recorder.pictures() + player.Get(PlayerParam::DroppedPictures), 45);
    EXPECT_EQ(player.Get(PlayerParam::Play), 0);
    EXPECT_NEAR(player.Get(PlayerParam::Position), 2 * kTicksPerSecond, kTicksPerSecond / 4);
    // 4:3 in a 16:9 rectangle: the full height, centred.
    EXPECT_EQ(recorder.last_place(), (Area{40, 0, 240, 180}));
    EXPECT_TRUE(recorder.errors().empty());
  }
}

TEST_F(PlayerTest, SeeksWhilePausedAndShowsThePictureThere) {
  Player player(recorder_, recorder_.Listener());
  player.SetViewport(kViewport);
  player.Set(PlayerParam::Play, 0);
  player.Open(Clip("c.flv", "-c:v flv -g 5 -c:a libmp3lame"));
  ASSERT_TRUE(recorder_.WaitFor(PlayerEvent::Opened));
  // Paused from the start, it shows the first picture and waits.
  ASSERT_TRUE(recorder_.WaitForPictures(1));
  EXPECT_LT(player.Get(PlayerParam::Position), kTicksPerSecond / 10);
  const int shown = recorder_.pictures();
  player.Seek({1, 2});
  ASSERT_TRUE(recorder_.WaitFor(PlayerEvent::Position));
  ASSERT_TRUE(recorder_.WaitForPictures(shown + 1));
  const int64_t position = player.Get(PlayerParam::Position);
  EXPECT_NEAR(position, kTicksPerSecond, kTicksPerSecond / 2);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(player.Get(PlayerParam::Position), position);
  EXPECT_EQ(recorder_.pictures(), shown + 1);

  // A new viewport shows the paused picture again, at its new place; full screen uses the screen.
  player.SetViewport({{0, 0, 160, 120}, {0, 0, 800, 480}});
  EXPECT_EQ(recorder_.last_place(), (Area{0, 0, 160, 120}));
  player.Set(PlayerParam::FullScreen, 1);
  EXPECT_EQ(recorder_.last_place(), (Area{80, 0, 640, 480}));

  player.Set(PlayerParam::Play, 1);
  ASSERT_TRUE(recorder_.WaitFor(PlayerEvent::End));
  // Played from the middle: about half of the pictures.
  EXPECT_LT(recorder_.pictures() - shown, 40);
}

/// The loudness of 16-bit samples, 0 to 1.
double Loudness(const std::vector<uint8_t>& bytes) {
  double sum = 0;
  const size_t count = bytes.size() / 2;
  for (size_t i = 0; i < count; ++i) {
    const auto sample = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    sum += static_cast<double>(sample) * sample;
  }
  return count ? std::sqrt(sum / static_cast<double>(count)) / 32768 : 0;
}

// SDL reads its driver once in a process, which CTest gives each case of its own.
TEST_F(PlayerTest, PlaysTheSoundIntoTheDeviceAtItsVolume) {
  const std::string output = testing::TempDir() + "/sound-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  const std::string clip = Clip("s.flv", "-c:v flv -c:a libmp3lame -ar 44100");
  std::vector<double> loudness;
  for (const int volume : {100, 25}) {
    Recorder recorder;
    Player player(recorder, recorder.Listener());
    player.Set(PlayerParam::Volume, volume);
    player.Open(clip);
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::End));
    const std::vector<uint8_t> sound = testing_support::ReadAll(output);
    // Mono at 44100 Hz: two seconds of it, and the sine's loudness scaled by the volume.
    EXPECT_GE(sound.size(), 2u * 44100 * 19 / 10);
    loudness.push_back(Loudness(sound));
  }
  std::remove(output.c_str());
  EXPECT_GT(loudness[0], 0.05);
  EXPECT_NEAR(loudness[1] / loudness[0], 0.25, 0.03);
}

/// Plays `url` to its end: how long it took, and the position at the end. The position never
/// passes the duration on the way.
struct PlayedToEnd {
  std::chrono::milliseconds elapsed;
  Ticks position;
};
PlayedToEnd PlayToEnd(Player& player, Recorder& recorder, const std::string& url) {
  player.SetViewport(kViewport);
  const auto start = std::chrono::steady_clock::now();
  player.Open(url);
  Ticks beyond = 0;  // The furthest that the position went past the duration.
  while (!recorder.WaitFor(PlayerEvent::End, 1, 0s)) {
    if (std::chrono::steady_clock::now() - start > 30s) {
      ADD_FAILURE() << "no end";
      break;
    }
    const int64_t duration = player.Get(PlayerParam::Duration);
    if (duration > 0) beyond = std::max(beyond, player.Get(PlayerParam::Position) - duration);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(beyond, 0) << "past the duration";
  return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                start),
          player.Get(PlayerParam::Position)};
}

TEST_F(PlayerTest, PlaysSilentlyByTheClockWithoutASoundDeviceForItsLongestStream) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const struct {
    const char* name;
    std::string sources;
    double seconds;
  } kClips[] = {
      {"both", "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i sine=duration=2",
       2},
      {"sound longer",
       "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i "
       "sine=duration=3",
       3},
      {"sound alone", "-f lavfi -i sine=duration=2", 2},
  };
  for (const auto& clip : kClips) {
    SCOPED_TRACE(clip.name);
    Recorder recorder;
    Player player(recorder, recorder.Listener());
    const PlayedToEnd played = PlayToEnd(
        player, recorder,
        clips_.Make(std::string(clip.name) + ".flv", clip.sources + " -c:v flv -c:a libmp3lame")
            .string());
    EXPECT_GE(played.elapsed.count(), clip.seconds * 900);
    EXPECT_NEAR(played.position, clip.seconds * kTicksPerSecond, kTicksPerSecond / 4);
  }
}

TEST_F(PlayerTest, TheLastPictureLastsItsOwnLength) {
  const auto pictures = [](const char* rate, int seconds) {
    return std::string("-f lavfi -i color=c=red:size=160x120:rate=") + rate +
           ":duration=" + std::to_string(seconds) + " ";
  };
  constexpr char kH264[] = "-c:v libx264 -pix_fmt yuv420p";
  // Pictures one to three seconds apart; a still of one picture, which the decoder holds back
  // to the end, alone in two containers and with its sound, whose last frame of MP3 may end a
  // little later.
  for (const auto& [name, input, seconds, within] :
       {std::tuple{"1fps.mp4", pictures("1", 4), 4, Ticks{0}},
        std::tuple{"slow.mp4", pictures("1/2", 6), 6, Ticks{0}},
        std::tuple{"third.mp4", pictures("1/3", 6), 6, Ticks{0}},
        std::tuple{"still.mp4", pictures("1/5", 5), 5, Ticks{0}},
        std::tuple{"still.avi", pictures("1/5", 5), 5, Ticks{0}},
        std::tuple{"still-heard.mp4",
                   pictures("1/5", 5) + "-f lavfi -i sine=duration=5 -c:a libmp3lame ", 5,
                   kTicksPerSecond / 20}}) {
    SCOPED_TRACE(name);
    Recorder recorder;
    Player player(recorder, recorder.Listener());
    const std::string clip = clips_.Make(name, input + kH264).string();
    const PlayedToEnd played = PlayToEnd(player, recorder, clip);
    EXPECT_GE(played.elapsed.count(), seconds * 950);
    EXPECT_NEAR(played.position, seconds * kTicksPerSecond, within);
  }
}

TEST_F(PlayerTest, SoundThatStartsLateCostsNoPicture) {
  Player player(recorder_, recorder_.Listener());
  const std::string clip = clips_
                               .Make("late.flv",
                                     "-f lavfi -i testsrc=size=160x120:rate=25:duration=6 -f lavfi "
                                     "-i sine=duration=6 -filter_complex '[1:a]atrim=start=2[a]' "
                                     "-map 0:v -map '[a]' -c:v flv -c:a libmp3lame")
                               .string();
  const PlayedToEnd played = PlayToEnd(player, recorder_, clip);
  EXPECT_GE(played.elapsed.count(), 5800);
  EXPECT_LE(player.Get(PlayerParam::DroppedPictures), 5);
  EXPECT_GE(recorder_.pictures(), 145);
  EXPECT_NEAR(played.position, 6 * kTicksPerSecond, kTicksPerSecond / 4);
}

// SDL reads its driver once in a process, which CTest gives each case of its own.
TEST_F(PlayerTest, AGapInTheSoundIsHeardAsSilenceInItsPlace) {
  const std::string output = testing::TempDir() + "/gap-" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  const std::string clip =
      clips_
          .Make("gap.flv",
                "-f lavfi -i testsrc=size=160x120:rate=25:duration=5 -f lavfi -i "
                "sine=frequency=440:sample_rate=44100:duration=5 -af "
                "\"aselect='not(between(t,2,3.5))'\" -c:v flv -c:a libmp3lame -ac 1")
          .string();
  Player player(recorder_, recorder_.Listener());
  const PlayedToEnd played = PlayToEnd(player, recorder_, clip);
  const std::vector<uint8_t> sound = testing_support::ReadAll(output);
  std::remove(output.c_str());
  EXPECT_GE(played.elapsed.count(), 4800);
  // Mono at 44100 Hz: the tone, then silence where the gap was, then the tone in its time.
  const auto at = [&](double from, double to) {
    const auto first = static_cast<size_t>(from * 44100) * 2;
    const auto last = std::min(sound.size(), static_cast<size_t>(to * 44100) * 2);
    return Loudness(
        std::vector<uint8_t>(sound.begin() + static_cast<ptrdiff_t>(std::min(first, last)),
                             sound.begin() + static_cast<ptrdiff_t>(last)));
  };
  EXPECT_GT(at(0.5, 1.9), 0.05);
  EXPECT_LT(at(2.1, 3.4), 0.01);
  EXPECT_GT(at(3.6, 4.9), 0.05);
}

TEST_F(PlayerTest, ASeekOrStopWhileTheMediumOpensIsAppliedOnceItIsOpen) {
  const std::vector<uint8_t> bytes =
      testing_support::ReadAll(Clip("slow.flv", "-c:v flv -c:a libmp3lame"));
  const std::string body(bytes.begin(), bytes.end());
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop" : "seek");
    Recorder recorder;
    testing_support::ScriptedServer server;
    // The server holds back the whole body until resumed.
    server.Answer(testing_support::RawReply::Ok(body, "Content-Type: video/x-flv\r\n")
                      .StalledBy(body.size()));
    Player player(recorder, recorder.Listener());
    player.SetViewport(kViewport);
    player.Open(server.Url("/slow.flv"));
    if (stop) {
      player.Stop();
      player.Set(PlayerParam::Play, 1);
    } else {
      player.Seek({1, 2});
    }
    server.Resume();
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::Opened));
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::End));
    EXPECT_TRUE(recorder.errors().empty());
    // From the start all pictures, from the middle about half.
    if (stop) {
      EXPECT_GE(recorder.pictures() + player.Get(PlayerParam::DroppedPictures), 45);
    } else {
      EXPECT_GT(recorder.pictures(), 5);
      EXPECT_LT(recorder.pictures(), 40);
    }
  }
}

TEST_F(PlayerTest, TheBufferNeverShowsFullerThanItIs) {
  // Pictures of a megabyte and more: the read that fills the buffer passes its end by one.
  const std::string clip =
      clips_
          .Make("large.flv",
                "-f lavfi -i testsrc2=size=960x540:rate=25:duration=0.6 -vf noise=alls=40:allf=t "
                "-c:v libx264 -preset ultrafast -qp 0")
          .string();
  Player player(recorder_, recorder_.Listener());
  player.SetViewport(kViewport);
  player.Open(clip);
  constexpr int64_t kBlock = 32 * 1024;
  const int64_t full = player.Get(PlayerParam::BufferSize) * 1024 / kBlock;
  int64_t fill = 0;
  for (int polls = 0; fill < full; ++polls) {
    ASSERT_LT(polls, 20000);
    fill = player.Get(PlayerParam::BufferFill);
    ASSERT_LE(fill, full);
    std::this_thread::sleep_for(1ms);
  }
}

// The decoder of FLV1 made to take twice as long as its pictures last, as on a slow machine.
Slot<Result(CCodecBase&, const CodecPacket*, FlowState)> real_process;

Result ProcessSlowly(CCodecBase& codec, const CodecPacket* packet, FlowState flow) {
  if (packet) std::this_thread::sleep_for(80ms);
  return real_process(codec, packet, flow);
}

void MakeSlow(CCodecBase& codec) {
  real_process = codec.process;
  codec.process = ProcessSlowly;
}

TEST_F(PlayerTest, ShowsPicturesWhereItCantDecodeThemInTime) {
  NodeRegisterClass({"FLV1"_cc, "FFMV"_cc, 990, nullptr, MakeSlow});
  Player player(recorder_, recorder_.Listener());
  player.SetViewport(kViewport);
  player.Open(Clip("slow.flv", "-c:v flv -g 5 -c:a libmp3lame"));
  ASSERT_TRUE(recorder_.WaitFor(PlayerEvent::End, 1, 60s));
  EXPECT_GT(player.Get(PlayerParam::DroppedPictures), 0);
  EXPECT_GE(recorder_.pictures(), 5) << "a few a second, not just the first";
}

TEST_F(PlayerTest, TellsOfMediaThatCantBePlayedOnce) {
  const std::string garbage =
      clips_.Make("e.bin", "-f lavfi -i anoisesrc=duration=1 -f u8").string();
  const std::string aac_only = Clip("f.flv", "-vn -c:a aac");
  // libx264 keeps an RGB source's full colour: 4:4:4, which no codec here shows.
  const std::string full_colour = Clip("444.flv", "-an -c:v libx264");
  for (const std::string& url :
       {garbage, aac_only, full_colour, std::string("/no/such/file.flv")}) {
    SCOPED_TRACE(url);
    Recorder recorder;
    {
      Player player(recorder, recorder.Listener());
      player.Open(url);
      ASSERT_TRUE(recorder.WaitForError());
      std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(recorder.errors().size(), 1u);
    EXPECT_FALSE(recorder.error_text().empty());
    EXPECT_EQ(recorder.pictures(), 0);
  }
}

TEST_F(PlayerTest, SeeksAndEndsAtOnceWhileAStreamStalls) {
  const std::vector<uint8_t> clip =
      testing_support::ReadAll(Clip("g.flv", "-c:v flv -c:a libmp3lame"));
  testing_support::ScriptedServer server;
  const std::string body(clip.begin(), clip.end());
  server.Answer(testing_support::RawReply::Ok(body, "Content-Type: video/x-flv\r\n")
                    .StalledBy(body.size() / 2));
  auto player = std::make_unique<Player>(recorder_, recorder_.Listener());
  player->SetViewport(kViewport);
  player->Open(server.Url("/g.flv"));
  ASSERT_TRUE(recorder_.WaitForPictures(5));
  // A seek cancels the waiting read at once.
  player->Seek({0, 1});
  ASSERT_TRUE(recorder_.WaitFor(PlayerEvent::Position, 1, 2s));
  const auto start = std::chrono::steady_clock::now();
  player.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  server.Resume();
}

TEST_F(PlayerTest, AStreamThatIsCutForGoodIsAnErrorNotAnEnd) {
  const std::vector<uint8_t> clip =
      testing_support::ReadAll(Clip("h.flv", "-c:v flv -c:a libmp3lame"));
  const std::string body(clip.begin(), clip.end());
  const testing_support::RawReply cut =
      testing_support::RawReply::Ok(body, "Content-Type: video/x-flv\r\n").CutBy(body.size() / 2);
  const struct {
    const char* name;
    std::vector<testing_support::RawReply> replies;
  } kServers[] = {
      {"every answer cut at one place", {cut}},
      {"asking again refused", {cut, testing_support::RawReply::Status(503)}},
  };
  for (const auto& [name, replies] : kServers) {
    SCOPED_TRACE(name);
    Recorder recorder;
    testing_support::ScriptedServer server;
    server.Answer(replies);
    Player player(recorder, recorder.Listener());
    player.SetViewport(kViewport);
    player.Open(server.Url("/h.flv"));
    // What came before the cut plays, and then the failure is told.
    ASSERT_TRUE(recorder.WaitForPictures(10));
    ASSERT_TRUE(recorder.WaitForError());
    EXPECT_THAT(recorder.errors(), ::testing::ElementsAre(static_cast<int>(Result::HttpFailed)));
    EXPECT_FALSE(recorder.WaitFor(PlayerEvent::End, 1, 0s));
  }
}

TEST_F(PlayerTest, KeepsItsSettings) {
  Player player(recorder_, recorder_.Listener());
  player.Set(PlayerParam::Volume, 150);
  EXPECT_EQ(player.Get(PlayerParam::Volume), kMaxVolume);
  player.Set(PlayerParam::Volume, 30);
  player.Set(PlayerParam::Mute, 1);
  EXPECT_EQ(player.Get(PlayerParam::Volume), 30);
  EXPECT_EQ(player.Get(PlayerParam::Mute), 1);
  player.Set(PlayerParam::Duration, 5);  // Read only.
  EXPECT_EQ(player.Get(PlayerParam::Duration), 0);
  EXPECT_GT(player.Get(PlayerParam::BufferSize), 32);
}

TEST(Context, KeepsVolumeAndMuteFromOneRunToTheNext) {
  const testing_support::ScratchHome home;
  Recorder recorder;
  {
    Context context(u"VEMLAMOBILE\\PLAYER", recorder, recorder.Listener());
    EXPECT_EQ(context.player().Get(PlayerParam::Volume), kMaxVolume);
    context.player().Set(PlayerParam::Volume, 42);
    context.player().Set(PlayerParam::Mute, 1);
  }
  Context context(u"VEMLAMOBILE\\PLAYER", recorder, recorder.Listener());
  EXPECT_EQ(context.player().Get(PlayerParam::Volume), 42);
  EXPECT_EQ(context.player().Get(PlayerParam::Mute), 1);
}

}  // namespace
