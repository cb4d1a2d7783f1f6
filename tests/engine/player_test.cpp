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
#include <optional>
#include <span>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/codec.h"
#include "engine/context.h"
#include "engine/playback.h"
#include "engine/player.h"
#include "engine/plugin_set.h"
#include "tests/engine/fake_time.h"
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
  int count(PlayerEvent event) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::ranges::count(events_, event));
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
  // That it then waits, neither moving nor showing more, the table on fake time tells.
  EXPECT_NEAR(player.Get(PlayerParam::Position), kTicksPerSecond, kTicksPerSecond / 2);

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
double Loudness(std::span<const int16_t> samples) {
  double sum = 0;
  for (const int16_t sample : samples) sum += static_cast<double>(sample) * sample;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768;
}

/// 16-bit samples as the sound device's file keeps them.
std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return samples;
}

/// The loudness of mono sound at 44100 Hz between two of its times.
double LoudnessBetween(const std::vector<int16_t>& samples, double from, double to) {
  const auto last = std::min(samples.size(), static_cast<size_t>(to * 44100));
  const auto first = std::min(static_cast<size_t>(from * 44100), last);
  return Loudness(std::span(samples).subspan(first, last - first));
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
    loudness.push_back(Loudness(Samples(sound)));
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
  const std::vector<int16_t> sound = Samples(testing_support::ReadAll(output));
  std::remove(output.c_str());
  EXPECT_GE(played.elapsed.count(), 4800);
  // Mono at 44100 Hz: the tone, then silence where the gap was, then the tone in its time.
  EXPECT_GT(LoudnessBetween(sound, 0.5, 1.9), 0.05);
  EXPECT_LT(LoudnessBetween(sound, 2.1, 3.4), 0.01);
  EXPECT_GT(LoudnessBetween(sound, 3.6, 4.9), 0.05);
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

/// The playback on fake time and a fake sound device, as a table of events with what is expected
/// after each: nothing waits on the machine's clock, and no picture is ever late.
enum class On {
  Wall,  ///< This much time passes.
  Pause,
  Play,
  Seek,      ///< To this part of the duration.
  Position,  ///< The position expected.
  Shown,     ///< Pictures shown so far.
  Ends,      ///< How often the end has been reported: once, or not yet.
  Ahead,     ///< At most this much sound is queued to the device.
  Loud,      ///< The sound given to the device is the tone between the two times.
  Silent,    ///< ...or silence there.
  Mark,      ///< Notes the position...
  Stays,     ///< ...and expects it still there, short of this time.
  Resume,    ///< The server sends the rest of the medium.
};
struct Step {
  On what;
  double value = 0;
  double to = 0;
};
struct Row {
  const char* name;
  std::string sources;  ///< For ffmpeg, before the codecs.
  std::string codecs;
  bool device;
  std::vector<Step> steps;
  /// Served over HTTP, with this part of the body held back until Resume; 0 is a local file.
  double held_back = 0;
  /// Cut at this time without coding again, so that the pictures from the key picture before it
  /// are left out by the edit list; 0 plays the clip whole.
  double cut = 0;
};

const std::string kTwoSeconds =
    "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i sine=duration=2";
const std::string kFlv = "-c:v flv -c:a libmp3lame";

const Row kRows[] = {
    {"sound leads; a pause keeps the time and the sound queued; the end comes once",
     kTwoSeconds,
     kFlv,
     true,
     {{On::Position, 0}, {On::Shown, 1},   {On::Wall, 0.5}, {On::Position, 0.5},
      {On::Ahead, 0.25}, {On::Pause},      {On::Wall, 1},   {On::Position, 0.5},
      {On::Ahead, 0.25}, {On::Play},       {On::Wall, 0.5}, {On::Position, 1},
      {On::Wall, 0.9},   {On::Ends, 0},    {On::Wall, 0.2}, {On::Ends, 1},
      {On::Position, 2}, {On::Shown, 50},  {On::Ahead, 0},  {On::Wall, 1},
      {On::Ends, 1},     {On::Position, 2}}},
    {"a seek while paused shows the picture there and waits",
     kTwoSeconds,
     "-c:v libx264 -pix_fmt yuv420p -g 5 -c:a libmp3lame",
     true,
     {{On::Pause},
      {On::Wall, 0.1},
      {On::Shown, 1},
      {On::Position, 0},
      {On::Seek, 0.5},
      {On::Position, 1},
      {On::Shown, 2},
      {On::Wall, 0.3},
      {On::Position, 1},
      {On::Shown, 2},
      {On::Play},
      {On::Wall, 0.5},
      {On::Position, 1.5},
      {On::Wall, 0.6},
      {On::Ends, 1},
      {On::Position, 2}}},
    {"video shorter than its sound: the sound goes on to its end",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i sine=duration=3",
     kFlv,
     true,
     {{On::Wall, 2},
      {On::Position, 2},
      {On::Shown, 25},
      {On::Wall, 0.9},
      {On::Ends, 0},
      {On::Wall, 0.2},
      {On::Ends, 1},
      {On::Position, 3}}},
    {"without a sound device the sound lasts its time on the wall's clock",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i sine=duration=3",
     kFlv,
     false,
     {{On::Wall, 2},
      {On::Position, 2},
      {On::Wall, 0.9},
      {On::Ends, 0},
      {On::Wall, 0.2},
      {On::Ends, 1},
      {On::Position, 3}}},
    {"sound alone without a device",
     "-f lavfi -i sine=duration=2",
     "-c:a libmp3lame",
     false,
     {{On::Wall, 1}, {On::Position, 1}, {On::Wall, 1.1}, {On::Ends, 1}, {On::Position, 2}}},
    {"sound that starts late: pictures keep their time before it, without a jump",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=4 -f lavfi -i sine=duration=4 "
     "-filter_complex '[1:a]atrim=start=2[a]' -map 0:v -map '[a]'",
     kFlv,
     true,
     {{On::Wall, 1},
      {On::Position, 1},
      {On::Wall, 1.5},
      {On::Position, 2.5},
      {On::Wall, 1.4},
      {On::Ends, 0},
      {On::Wall, 0.2},
      {On::Ends, 1},
      {On::Shown, 100},
      {On::Position, 4}}},
    {"a gap in the sound is silence in its place, and the clock goes on through it",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=5 -f lavfi -i "
     "sine=frequency=440:sample_rate=44100:duration=5 -af \"aselect='not(between(t,2,3.5))'\"",
     "-c:v flv -c:a libmp3lame -ac 1",
     true,
     {{On::Wall, 3},
      {On::Position, 3},
      {On::Wall, 2.1},
      {On::Ends, 1},
      {On::Position, 5},
      {On::Shown, 125},
      {On::Loud, 0.5, 1.9},
      {On::Silent, 2.1, 3.4},
      {On::Loud, 3.6, 4.9}}},
    {"the last picture lasts its own length",
     "-f lavfi -i color=c=red:size=160x120:rate=1/2:duration=6",
     "-c:v libx264 -pix_fmt yuv420p",
     true,
     {{On::Wall, 5.9},
      {On::Ends, 0},
      {On::Shown, 3},
      {On::Position, 5.9},
      {On::Wall, 0.2},
      {On::Ends, 1},
      {On::Position, 6}}},
    {"pictures that run dry while reading goes on hold the clock until they come again",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=6",
     "-c:v flv",
     true,
     {{On::Wall, 2},
      {On::Position, 2},
      {On::Wall, 3},
      {On::Mark},
      {On::Wall, 2},
      {On::Stays, 5},
      {On::Resume},
      {On::Wall, 3},
      {On::Ends, 1},
      {On::Position, 6},
      {On::Shown, 150}},
     1.0 / 3},
    {"a cut shows its first picture at once, never those before it that it decodes",
     "-f lavfi -i testsrc=size=160x120:rate=25:duration=4 -f lavfi -i sine=duration=4",
     "-c:v libx264 -pix_fmt yuv420p -g 50 -c:a libmp3lame",
     true,
     {{On::Position, 0},
      {On::Shown, 1},
      {On::Wall, 0.98},
      {On::Position, 0.98},
      {On::Shown, 25},
      {On::Seek, 0},
      {On::Position, 0},
      {On::Shown, 26},
      {On::Wall, 2.8},
      {On::Ends, 1},
      {On::Position, 2.7},
      {On::Shown, 92}},
     0,
     1.3},
};

TEST_F(PlayerTest, FollowsItsEventsOnFakeTime) {
  // The reader, the two presenters and the ticker.
  constexpr size_t kThreads = 4;
  constexpr auto kPictureLength = kTicksPerSecond / 25;
  const auto ticks = [](double seconds) { return std::llround(seconds * kTicksPerSecond); };
  int clip = 0;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    engine_testing::FakeTime time;
    engine_testing::FakeSound* sound = nullptr;
    const auto open_sound =
        [&](platform::SoundDevice::Format wanted) -> std::unique_ptr<platform::SoundDevice> {
      if (!row.device) return nullptr;
      auto device = std::make_unique<engine_testing::FakeSound>(time, wanted);
      sound = device.get();
      return device;
    };
    const char* container = row.codecs.starts_with("-c:a")       ? ".mp3"
                            : row.codecs.starts_with("-c:v flv") ? ".flv"
                                                                 : ".mp4";
    std::string url =
        clips_.Make("fake" + std::to_string(++clip) + container, row.sources + " " + row.codecs)
            .string();
    if (row.cut > 0) {
      url = clips_
                .Make("cut" + std::to_string(clip) + container,
                      "-ss " + std::to_string(row.cut) + " -i '" + url + "' -c copy")
                .string();
    }
    // A reader that waits for the server waits for no time: it isn't counted until it reads on.
    size_t threads = kThreads;
    std::optional<testing_support::ScriptedServer> server;
    if (row.held_back > 0) {
      const std::vector<uint8_t> bytes = testing_support::ReadAll(url);
      const std::string body(bytes.begin(), bytes.end());
      server.emplace();
      server->Answer(testing_support::RawReply::Ok(body, "Content-Type: video/x-flv\r\n")
                         .StalledBy(static_cast<size_t>(row.held_back * body.size())));
      url = server->Url("/clip.flv");
      --threads;
    }
    Ticks marked = kNoTime;
    Recorder recorder;
    Playback playback(recorder, recorder.Listener(), time, open_sound);
    playback.SetViewport(kViewport);
    const auto first = row.steps.begin();
    if (first->what == On::Pause) playback.Set(PlayerParam::Play, 0);
    playback.Open(url, kNoTime);
    ASSERT_TRUE(recorder.WaitFor(PlayerEvent::Opened));
    ASSERT_TRUE(time.Settle(threads));
    for (const Step& step : row.steps) {
      SCOPED_TRACE(testing::Message() << "at " << static_cast<double>(time.Now()) / kTicksPerSecond
                                      << " s, step " << (&step - &*first));
      switch (step.what) {
        case On::Wall: time.Advance(ticks(step.value), threads); break;
        case On::Pause: playback.Set(PlayerParam::Play, 0); break;
        case On::Play: playback.Set(PlayerParam::Play, 1); break;
        case On::Seek:
          playback.Seek({static_cast<int64_t>(std::llround(step.value * 1000)), 1000});
          ASSERT_TRUE(recorder.WaitFor(PlayerEvent::Position));
          ASSERT_TRUE(time.Settle(threads));
          break;
        case On::Resume:
          server->Resume();
          threads = kThreads;
          ASSERT_TRUE(time.Settle(threads));
          break;
        case On::Mark: marked = playback.Get(PlayerParam::Position); break;
        case On::Stays:
          EXPECT_EQ(playback.Get(PlayerParam::Position), marked);
          EXPECT_LT(marked, ticks(step.value));
          break;
        case On::Position:
          // Within a picture: where the sound leads, its first packet places it.
          EXPECT_NEAR(playback.Get(PlayerParam::Position), ticks(step.value), kPictureLength);
          break;
        case On::Shown: EXPECT_EQ(recorder.pictures(), step.value); break;
        case On::Ends: EXPECT_EQ(recorder.count(PlayerEvent::End), step.value); break;
        case On::Ahead:
          ASSERT_NE(sound, nullptr);
          EXPECT_LE(sound->QueuedFrames(), std::llround(step.value * sound->format().sample_rate));
          break;
        case On::Loud:
        case On::Silent: {
          ASSERT_NE(sound, nullptr);
          ASSERT_EQ(sound->format().channels, 1);
          const double loudness = LoudnessBetween(sound->given(), step.value, step.to);
          if (step.what == On::Loud) {
            EXPECT_GT(loudness, 0.05);
          } else {
            EXPECT_LT(loudness, 0.01);
          }
          break;
        }
      }
    }
    // On fake time the machine's speed makes nothing late.
    EXPECT_EQ(playback.Get(PlayerParam::DroppedPictures), 0);
    EXPECT_TRUE(recorder.errors().empty());
  }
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
