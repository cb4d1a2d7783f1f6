// Playing from the details page, with the real engine and its plug-ins, against the demo service.
// The clips are made by ffmpeg for what each journey must see and hear; the sound goes through
// SDL's disk driver into a pipe, whose pieces and their times tell which sample the device plays.
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

#include "client/screens/pages/transfer_pages.h"
#include "client/screens/pages/video_detail_page.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "tests/journeys/disk_sound_tap.h"
#include "tests/journeys/shell_journey.h"
#include "tests/plugins/clips.h"

namespace vemla::journeys {
namespace {

namespace robot = platform::robot;
using platform::Screen;

// On the turned screen, where the player lies below the title bar: its window is 800 × 428 at
// y 52, the bar its last 135 rows.
constexpr int kBarTop = 52 + 293;
constexpr Point kInTheVideo = {400, 52 + 146};
constexpr Point kReturnButton = {289, kBarTop + 33};
constexpr Point kPlayButton = {344, kBarTop + 33};
constexpr Point kStopButton = {399, kBarTop + 33};
constexpr Point kMuteButton = {444, kBarTop + 33};
constexpr Point kQuarterVolume = {461 + (780 - 461) / 4, kBarTop + 33};
constexpr Point kSeekThreeQuarters = {20 + 760 * 3 / 4, kBarTop + 115};
constexpr platform::Rect kNormalFrame{0, 52, 800, 480};
constexpr platform::Rect kVideoOnlyFrame{0, 0, 800, 480};

// The clips' sound: mono, 16 bits, at 44100 Hz, which the device takes as it is.
constexpr double kSampleRate = 44100;
constexpr double kBytesPerSecond = 2 * kSampleRate;

std::uint32_t VideoColour() { return robot::Screenshot().PixelAt(kInTheVideo).argb; }
bool Channel(std::uint32_t rgb, int shift, bool high) {
  const auto value = (rgb >> shift) & 0xFF;
  return high ? value > 200 : value < 60;
}
bool IsWhite(std::uint32_t rgb) { return Channel(rgb, 16, true) && Channel(rgb, 8, true); }
bool IsBlack(std::uint32_t rgb) { return Channel(rgb, 16, false) && Channel(rgb, 0, false); }
bool IsRed(std::uint32_t rgb) { return Channel(rgb, 16, true) && Channel(rgb, 0, false); }
bool IsBlue(std::uint32_t rgb) { return Channel(rgb, 0, true) && Channel(rgb, 16, false); }

class PlayJourney : public ShellJourney {
 protected:
  /// With `sound`, the player's sound goes into a pipe that the journey reads; else into SDL's
  /// dummy device.
  explicit PlayJourney(bool sound = false) {
    setenv("SDL_AUDIODRIVER", sound ? "disk" : "dummy", 1);
    if (sound) {
      const auto pipe = std::filesystem::path(::testing::TempDir()) /
                        ("play-journey-" + std::to_string(getpid()) + ".raw");
      setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
      sound_.emplace(pipe, static_cast<int>(kBytesPerSecond));
    }
    // As the program itself plays.
    dialog_.SetPlayer([](const std::u16string& title, const std::u16string& address, PlayMode mode,
                         const platform::OptionalText& duration) {
      PlayVideo(title, address, mode, duration, ShowMessagePopup);
    });
  }

  /// Every video's fluent address serves the clip, and its length is the clip's.
  void ServeEverywhere(const std::filesystem::path& clip, int milliseconds) {
    const std::string bytes(reinterpret_cast<const char*>(testing_support::ReadAll(clip).data()),
                            std::filesystem::file_size(clip));
    service_->Change([&](demo::Site& site) {
      for (demo::Video& video : site.videos) video.duration_ms = milliseconds;
    });
    for (const demo::Video& video : service_->Snapshot().videos) {
      service_->PutFile(video.fluent_path, bytes);
      service_->PutFile(video.download_path, bytes);
    }
    fluent_path_ = service_->Snapshot().videos.front().fluent_path;
  }

  /// From the featured list to the first video's details, and its fluent play.
  void PlayFirstVideo() {
    WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
    Step(
        "the details", [this] { return Details() && Details()->loaded(); },
        [this] {
          const platform::Rect button = Details()->action(CVideoDetailPage::kFluency).GetRect();
          Tap({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
        });
  }
  void WhenPlayer(
      std::string what, std::function<bool()> ready, Act act = [] {}) {
    Step(
        std::move(what), [this, ready = std::move(ready)] { return Player() && ready(); },
        std::move(act));
  }
  /// Back on the details with no player or popup over them; then the client ends.
  void WhenBack(Act act = [] {}) {
    Step(
        "back on the details",
        [this] {
          return Screen::ActiveDialog() == &dialog_ && CurrentPage() == PageType::VideoDetail;
        },
        [this, act = std::move(act)] {
          act();
          dialog_.CloseClient();
        });
  }

  /// The close button of the message that stands over the turned screen.
  static void CloseMessageOverPlayer() {
    const platform::Rect frame =
        Screen::ActiveDialog()->frame().Centered(LoadPicture(SkinFile(kFrame)).size());
    robot::Tap({frame.right - 10, frame.top + 10});
  }
  /// The dialog on top when it is neither the client nor a popup.
  platform::Window* Player() const {
    auto* dialog = Screen::ActiveDialog();
    return dialog != &dialog_ && !dynamic_cast<const CFinderDlg*>(dialog) ? dialog : nullptr;
  }
  const CVideoDetailPage* Details() const {
    return dynamic_cast<const CVideoDetailPage*>(dialog_.page());
  }

  /// Seconds of sound that the device has taken so far, the sample that it plays now included.
  double SoundTime() const { return sound_->Now(); }
  std::vector<double> Samples() const {
    const std::vector<uint8_t> bytes = sound_->Bytes();
    std::vector<double> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8) / 32768.0;
    }
    return samples;
  }
  std::size_t Plays() const { return service_->Requests("GET /playvideostat").size(); }

  testing_support::ClipFolder clips_;
  std::optional<DiskSoundTap> sound_;
  std::string fluent_path_;
};

class SoundJourney : public PlayJourney {
 protected:
  SoundJourney() : PlayJourney(true) {}
};

double Loudness(const std::vector<double>& samples, double from, double to) {
  const auto first = static_cast<size_t>(from * kSampleRate);
  const auto last = std::min(samples.size(), static_cast<size_t>(to * kSampleRate));
  double sum = 0;
  for (size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0;
}

/// Where each beep starts, in seconds of the device's sound: loud after at least 0.3 s of quiet.
std::vector<double> BeepStarts(const std::vector<double>& samples) {
  std::vector<double> starts;
  size_t quiet = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < 0.05) {
      ++quiet;
    } else {
      if (quiet > 0.3 * kSampleRate) starts.push_back(static_cast<double>(i) / kSampleRate);
      quiet = 0;
    }
  }
  return starts;
}

// Black, with a white flash and a beep together at 0.5 s, 1.5 s, 2.5 s and 3.5 s.
TEST_F(SoundJourney, TheVideoIsSeenAndHeardInStepAndEndsCounted) {
  constexpr char kFlash[] = R"(gte(t\,0.5)*lt(mod(t-0.5\,1)\,0.12))";
  ServeEverywhere(clips_.Make("flashes.flv",
                              std::string("-f lavfi -i color=c=black:s=320x240:r=25:d=4 ") +
                                  "-f lavfi -i 'aevalsrc=" + kFlash +
                                  "*0.5*sin(2*PI*1000*t):s=44100:d=4' -vf 'drawbox=t=fill:c=white:"
                                  "enable=" +
                                  kFlash + "' -c:v flv -q:v 3 -c:a libmp3lame -ar 44100 -ac 1"),
                  4000);
  std::vector<double> flashes;  // The device's sound time when each flash was seen.
  PlayFirstVideo();
  WhenPlayer(
      "the black picture", [] { return IsBlack(VideoColour()); }, [] { Shoot("player_black"); });
  for (int flash = 0; flash < 4; ++flash) {
    WhenPlayer(
        "a flash",
        [&] {
          if (!IsWhite(VideoColour())) return false;
          flashes.push_back(SoundTime());
          return true;
        },
        [flash] {
          if (flash == 1) Shoot("player_flash");
        });
    WhenPlayer("black again", [] { return IsBlack(VideoColour()); });
  }
  // The statistic goes out without the player waiting for it.
  Step("the statistic of the play", [this] { return Plays() == 1; });
  WhenBack();
  EXPECT_EQ(Run(), 0);

  const std::vector<double> beeps = BeepStarts(Samples());
  ASSERT_EQ(beeps.size(), flashes.size());
  for (size_t i = 0; i < beeps.size(); ++i) {
    EXPECT_NEAR(flashes[i], beeps[i], 0.05) << "flash " << i << " against its beep";
  }
}

// Red for 10 s, then blue for 10, with a steady tone.
TEST_F(SoundJourney, PauseSeekVolumeMuteStopAndFullScreen) {
  ServeEverywhere(
      clips_.Make("halves.flv",
                  "-f lavfi -i color=c=red:s=320x240:r=25:d=10 -f lavfi -i "
                  "color=c=blue:s=320x240:r=25:d=10 -f lavfi -i "
                  "sine=frequency=440:duration=20:sample_rate=44100 -filter_complex "
                  "[0:v][1:v]concat=n=2:v=1:a=0[v] -map [v] -map 2:a -c:v flv -c:a libmp3lame "
                  "-ac 1"),
      20000);
  // Marks in the device's sound, in seconds.
  double started = 0;
  double quieter = 0;
  double muted = 0;
  double unmuted = 0;
  double paused = 0;
  double resumed = 0;
  const auto after = [this](const double& mark, double seconds) {
    return [this, &mark, seconds] { return SoundTime() >= mark + seconds; };
  };
  const auto mark = [this](double& at, Point button) {
    return [this, &at, button] {
      at = SoundTime();
      robot::Tap(button);
    };
  };
  PlayFirstVideo();
  WhenPlayer(
      "the red picture", [] { return IsRed(VideoColour()); }, [&] { started = SoundTime(); });
  WhenPlayer("full sound", after(started, 0.8), mark(quieter, kQuarterVolume));
  WhenPlayer("quieter sound", after(quieter, 0.8), mark(muted, kMuteButton));
  WhenPlayer("no sound", after(muted, 0.8), mark(unmuted, kMuteButton));
  WhenPlayer("sound again", after(unmuted, 0.5), mark(paused, kPlayButton));
  WhenPlayer("paused", after(paused, 0.8), mark(resumed, kPlayButton));
  WhenPlayer("resumed", after(resumed, 0.5), [] { robot::Tap(kSeekThreeQuarters); });
  double seen_blue = 0;
  WhenPlayer(
      "the blue picture",
      [&] {
        seen_blue = SoundTime();
        return IsBlue(VideoColour());
      },
      [] {
        Shoot("player_blue");
        robot::Tap(kInTheVideo);
      });
  WhenPlayer(
      "the video alone", [this] { return Player()->frame() == kVideoOnlyFrame; },
      [] {
        Shoot("player_full_screen");
        robot::Tap(kReturnButton);  // Only brings the bar back.
      });
  WhenPlayer(
      "the bar again", [this] { return Player()->frame() == kNormalFrame; },
      [] { robot::Tap(kStopButton); });
  Then([] { robot::Tap(kPlayButton); });
  WhenPlayer(
      "red from the start", [] { return IsRed(VideoColour()); }, [] { robot::Tap(kReturnButton); });
  Step("the statistic of the play", [this] { return Plays() == 1; });
  WhenBack();
  EXPECT_EQ(Run(), 0);

  const std::vector<double> sound = Samples();
  const double full = Loudness(sound, started, quieter);
  EXPECT_GT(full, 0.03);
  EXPECT_LT(Loudness(sound, quieter + 0.4, muted), full * 0.6) << "quieter";
  EXPECT_GT(Loudness(sound, quieter + 0.4, muted), full * 0.05) << "quieter";
  EXPECT_LT(Loudness(sound, muted + 0.4, unmuted), full * 0.01) << "muted";
  EXPECT_LT(Loudness(sound, paused + 0.4, resumed), full * 0.01) << "paused";
  EXPECT_GT(Loudness(sound, resumed + 0.3, resumed + 0.5), full * 0.05) << "resumed";
  EXPECT_LT(seen_blue - resumed, 5) << "the seek went forward at once";
}

// Downloaded through the download page, and played from its row with the service gone.
TEST_F(PlayJourney, AFinishedDownloadPlaysOffline) {
  ServeEverywhere(clips_.Make("red.flv",
                              "-f lavfi -i color=c=red:s=320x240:r=25:d=2 -f lavfi -i "
                              "sine=duration=2 -c:v flv -c:a libmp3lame"),
                  2000);
  const auto download_page = [this] { return dynamic_cast<const CDownloadPage*>(dialog_.page()); };
  const auto menu = [](PopupType type) {
    const auto* host = dynamic_cast<const CFinderDlg*>(Screen::ActiveDialog());
    return host && host->panel().GetId() == static_cast<int>(type);
  };
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  Step(
      "the details", [this] { return Details() && Details()->loaded(); },
      [] { Tap(kDownloadButton); });
  WhenMessage([](std::u16string) { ClosePopup(); });
  Step(
      "no popup", [this] { return Screen::ActiveDialog() == &dialog_; }, [] { Tap(kOptionsTab); });
  Step(
      "the options", [=] { return menu(PopupType::Options); },
      [] { Tap(MenuButton(PopupType::Options, 0)); });
  Step(
      "the download page", [=] { return download_page() != nullptr; }, [] { Tap(kFinishedTab); });
  Step(
      "its row, finished",
      [=] {
        return download_page()->tab_bar().GetCurrent() == 1 &&
               download_page()->rows().GetCount() == 1;
      },
      [this] {
        service_.reset();
        Tap(kFirstTransfer);
      });
  Step(
      "its menu", [=] { return menu(PopupType::FinishedDownload); },
      [] { Tap(MenuButton(PopupType::FinishedDownload, 1)); });
  WhenPlayer("the red picture", [] { return IsRed(VideoColour()); });
  Step(
      "the end, back on the downloads",
      [=, this] { return Screen::ActiveDialog() == &dialog_ && download_page(); },
      [this] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);
}

/// How the player must end over a failing stream.
enum class Ending {
  Message,      ///< It tells the failure, and after the message it closes with -1.
  Cleanly,      ///< It plays what comes to its end, and closes with 0 by itself.
  UserReturns,  ///< It waits for the rest until the user returns, which closes it at once with 0.
};

struct Failure {
  const char* name;
  std::function<void(demo::Service&, const std::string& path)> make;
  Ending ending;
};
/// By name: gtest would otherwise print the bytes of the record, padding and all.
void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

class FailingJourney : public PlayJourney, public ::testing::WithParamInterface<Failure> {
 protected:
  FailingJourney() {
    dialog_.SetPlayer([this](const std::u16string& title, const std::u16string& address,
                             PlayMode mode, const platform::OptionalText& duration) {
      end_code_ = PlayVideo(title, address, mode, duration, ShowMessagePopup);
    });
  }
  std::optional<int> end_code_;
};

TEST_P(FailingJourney, EndsAsItsStreamDemandsAndReturnWorksAtOnce) {
  ServeEverywhere(clips_.Make("tone.flv",
                              "-f lavfi -i testsrc=size=320x240:rate=25:duration=6 -f lavfi -i "
                              "sine=duration=6 -c:v flv -c:a libmp3lame"),
                  6000);
  const Ending ending = GetParam().ending;
  GetParam().make(*service_, fluent_path_);
  bool message = false;
  platform::Clock::time_point returned{};
  PlayFirstVideo();
  if (ending == Ending::UserReturns) {
    WhenPlayer(
        "the stream asked for", [&] { return !service_->Requests("GET " + fluent_path_).empty(); },
        [&] {
          returned = platform::Clock::now();
          robot::Tap(kReturnButton);
        });
  } else {
    Step(
        "a message or the end",
        [&] {
          message = message || ShownMessage() != nullptr;
          return message ||
                 (Screen::ActiveDialog() == &dialog_ && CurrentPage() == PageType::VideoDetail &&
                  !service_->Requests("GET " + fluent_path_).empty());
        },
        [&] {
          if (message) {
            Shoot(std::string("player_message_") + GetParam().name);
            CloseMessageOverPlayer();
          }
        });
  }
  WhenBack([&] {
    if (ending == Ending::UserReturns) {
      EXPECT_LT(platform::Clock::now() - returned, std::chrono::milliseconds(500));
    }
  });
  EXPECT_EQ(Run(), 0);
  service_->ClearFaults();
  EXPECT_EQ(message, ending == Ending::Message);
  EXPECT_EQ(end_code_, ending == Ending::Message ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FailingJourney,
    ::testing::Values(Failure{"missing",
                              [](demo::Service& service, const std::string& path) {
                                service.Inject("GET " + path, demo::Fault::Status(404));
                              },
                              Ending::Message},
                      Failure{"garbage",
                              [](demo::Service& service, const std::string& path) {
                                service.PutFile(path, demo::GeneratedBytes(200000));
                              },
                              Ending::Message},
                      // Each answer is cut, but the next one, with a range, goes on from there.
                      Failure{"cut",
                              [](demo::Service& service, const std::string& path) {
                                service.Inject("GET " + path, demo::Fault::Cut(40000));
                              },
                              Ending::Cleanly},
                      Failure{"dropped",
                              [](demo::Service& service, const std::string& path) {
                                service.Inject("GET " + path, demo::Fault::Cut(40000), 1);
                                service.Inject("GET " + path, demo::Fault::Status(503));
                              },
                              Ending::Message},
                      Failure{"stalled",
                              [](demo::Service& service, const std::string& path) {
                                service.Inject("GET " + path, demo::Fault::Stall(40000));
                              },
                              Ending::UserReturns}),
    [](const auto& failure) { return std::string(failure.param.name); });

}  // namespace
}  // namespace vemla::journeys
