// The player over the real engine and plug-ins, with clips that ffmpeg makes, SDL's dummy sound
// device and the headless screen. The tests drive it as the user does, from inside its loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/player/player_dialog.h"
#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"
#include "platform/gui/screen.h"
#include "tests/plugins/clips.h"
#include "tests/support/headless_screen.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using platform::Point;
using platform::Rect;
using platform::Screen;
namespace robot = platform::robot;

// On the turned screen, with the bar below the title bar: the window is 800 × 428 at y 52, and
// the bar its last 135 rows.
constexpr Point kReturnButton{289, 52 + 293 + 33};
// The middle buttons keep their place around the bar's centre: on a bar 640 wide Pause covers 237
// to 291, and at 800 it lies 80 further right, at 317 to 371, with 344 in its middle.
constexpr Point kPauseButton{344, 52 + 293 + 33};
constexpr Point kInTheVideo{400, 200};
// The seek slider runs from 20 to 780 here, so three quarters of its 760 are 570. In the clip of
// 20 seconds that is second 15, well inside the blue half.
constexpr Point kSeekThreeQuarters{20 + 570, 52 + 293 + 115};
// Edges rather than sizes: 52 to 480 gives the 428 rows of the normal window.
constexpr Rect kNormalFrame{0, 52, 800, 480};
constexpr Rect kVideoOnlyFrame{0, 0, 800, 480};

class PlayerDialogTest : public ::testing::Test {
 protected:
  // Must be set before the player opens its sound device.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

  std::u16string Clip(std::string_view seconds = "2") {
    const std::string sources =
        "-f lavfi -i testsrc=size=160x120:rate=25:duration=" + std::string(seconds) +
        " -f lavfi -i sine=duration=" + std::string(seconds) + " ";
    return platform::FromUtf8(
        clips_.Make("clip.flv", sources + "-c:v flv -c:a libmp3lame -ar 22050").string());
  }

  /// Plays with the script running inside the player once it is on the screen.
  int Play(const std::u16string& url, PlayerMode mode, std::function<void()> script,
           const platform::OptionalText& duration = std::nullopt) {
    // PlayVideo returns only when the player has closed, so the script is posted beforehand and
    // runs from the player's own loop. If no dialog appears, the assertion leaves the lambda and
    // the script is skipped.
    platform::PostToUiThread([script = std::move(script)] {
      ASSERT_TRUE(testing_support::Eventually([] { return Screen::ActiveDialog() != nullptr; }));
      script();
    });
    // The callback takes the place of a message on the screen: it keeps the text, and the test
    // goes on without anybody to dismiss it.
    return PlayVideo(u"测试视频", url, mode, duration,
                     [this](platform::Window&, const std::u16string& text) { shown_ = text; });
  }

  /// Whether the video shows a picture: the clip's test pattern is nowhere black in its middle.
  static bool PictureShown() {
    return robot::Screenshot().PixelAt({400, 52 + 140}) != platform::kBlack;
  }

  /// Red for 10 seconds, then blue for 10.
  std::u16string RedThenBlue() {
    // Inputs 0 and 1 are the colours, which concat joins into one picture stream, and input 2 is
    // the tone. The maps pick the joined stream and that tone.
    return platform::FromUtf8(
        clips_
            .Make("halves.flv",
                  "-f lavfi -i color=c=red:s=160x120:r=25:d=10 -f lavfi -i "
                  "color=c=blue:s=160x120:r=25:d=10 -f lavfi -i sine=duration=20 -filter_complex "
                  "[0:v][1:v]concat=n=2:v=1:a=0[v] -map [v] -map 2:a -c:v flv -c:a libmp3lame")
            .string());
  }
  static bool VideoIsBlue() {
    // Blue is the lowest byte and red the third. The wide limits allow for the colours that a
    // lossy codec shifts: pure blue need not come back as exactly 255 and 0.
    const std::uint32_t rgb = robot::Screenshot().PixelAt(kInTheVideo).argb;
    return (rgb & 0xFF) > 200 && (rgb >> 16 & 0xFF) < 60;
  }

  static const std::optional<CRequestInfo>& SentRequest() {
    return CRequestManager::GetInstance().GetRequest();
  }
  // In milliseconds, as the bounds for the clip of two seconds show.
  static int SentPlayTime() { return CDataCenter::GetInstance().video_detail.play_stat.play_time; }

  testing_support::ScratchHome home_;
  testing_support::HeadlessScreen screen_;
  testing_support::ClipFolder clips_;
  std::u16string shown_;
};

TEST_F(PlayerDialogTest, RefusesAMissingAddressWithoutShowingAnything) {
  // Called directly, because Play would post a script that waits for a dialog which must not
  // appear here.
  EXPECT_EQ(PlayVideo(u"标题", std::nullopt, PlayerMode::Online, std::nullopt), -1);
  EXPECT_EQ(PlayVideo(u"标题", u"", PlayerMode::Online, std::nullopt), -1);
  EXPECT_EQ(Screen::ActiveDialog(), nullptr);
  EXPECT_FALSE(SentRequest());
}

TEST_F(PlayerDialogTest, ALocalFilePlaysToItsEndAndClosesWithoutAStatistic) {
  // The script only looks and closes nothing, so Play returns because the clip of two seconds has
  // ended.
  const int result = Play(Clip(), PlayerMode::LocalFile, [] {
    EXPECT_EQ(Screen::ActiveDialog()->title(), u"测试视频");
    EXPECT_EQ(Screen::ActiveDialog()->frame(), kNormalFrame);
    EXPECT_TRUE(testing_support::Eventually(PictureShown));
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(SentRequest());
}

TEST_F(PlayerDialogTest, ATapOnTheVideoGivesItTheScreenAndReturnSendsTheStatistic) {
  // Thirty seconds leave the script time to finish before the clip would close the player by
  // itself.
  const int result = Play(Clip("30"), PlayerMode::Online, [] {
    platform::Window& player = *Screen::ActiveDialog();
    ASSERT_TRUE(testing_support::Eventually(PictureShown));
    robot::Tap(kInTheVideo);
    ASSERT_TRUE(testing_support::Eventually([&] { return player.frame() == kVideoOnlyFrame; }));
    // Anywhere, also where the bar was, brings the bar back rather than pressing a button.
    robot::Tap(kReturnButton);
    ASSERT_TRUE(testing_support::Eventually([&] { return player.frame() == kNormalFrame; }));
    EXPECT_TRUE(platform::Screen::ActiveDialog() == &player);
    // The button's face follows the engine: paused, it offers Play.
    const platform::Color pause_face = robot::Screenshot().PixelAt(kPauseButton);
    robot::Tap(kPauseButton);
    ASSERT_TRUE(testing_support::Eventually(
        [&] { return robot::Screenshot().PixelAt(kPauseButton) != pause_face; }));
    robot::Tap(kReturnButton);
  });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(SentRequest());
  EXPECT_EQ(SentRequest()->request_type, RequestType::PlayVideoStat);
}

TEST_F(PlayerDialogTest, LeavingThePlayerPausesItAndAPausedVideoSeeks) {
  const int result = Play(RedThenBlue(), PlayerMode::Online, [] {
    ASSERT_TRUE(testing_support::Eventually(PictureShown));
    const platform::Color pause_face = robot::Screenshot().PixelAt(kPauseButton);
    // Hides the bar first, so that losing the focus has something to bring back.
    robot::Tap(kInTheVideo);
    robot::SetFocused(false);
    ASSERT_TRUE(testing_support::Eventually([&] {
      return Screen::ActiveDialog()->frame() == kNormalFrame &&
             robot::Screenshot().PixelAt(kPauseButton) != pause_face;
    })) << "the bar comes back and offers Play";
    robot::SetFocused(true);

    // Rules out that the clip had reached its blue half by playing; blue after the tap can then
    // only come from the seek, which has to show its picture while paused.
    EXPECT_FALSE(VideoIsBlue());
    robot::Tap(kSeekThreeQuarters);
    EXPECT_TRUE(testing_support::Eventually(VideoIsBlue));
    robot::Tap(kReturnButton);
  });
  EXPECT_EQ(result, 0);
}

TEST_F(PlayerDialogTest, AnOnlineVideoThatEndsSendsItsLastPosition) {
  // The empty script leaves the clip to end alone. The duration is text in milliseconds, matching
  // the two seconds of the clip.
  const int result = Play(
      Clip(), PlayerMode::Fetched, [] {}, u"2000");
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(SentRequest());
  // A range, since the last position read before the end may fall somewhat short of it.
  EXPECT_GE(SentPlayTime(), 1000);
  EXPECT_LE(SentPlayTime(), 2000);
}

TEST_F(PlayerDialogTest, AnErrorIsShownAndEndsThePlayer) {
  const std::filesystem::path garbage = std::filesystem::path(home_.path()) / "garbage.flv";
  // The temporary stream closes at the end of this statement, so the whole file is on the disk
  // before the player opens it.
  std::ofstream(garbage) << std::string(100000, 'x');
  const int result = Play(platform::FromUtf8(garbage.string()), PlayerMode::Online, [] {});
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(shown_.empty());
  ASSERT_TRUE(SentRequest()) << "also for a video that never opened";
  EXPECT_EQ(SentPlayTime(), 0);
}

TEST_F(PlayerDialogTest, EscapeAndTheCloseButtonEndThePlayerAtOnce) {
  const std::u16string clip = Clip("30");
  // The plus sign makes the lambda a function pointer, so that both entries have the same type.
  for (auto close : {+[] { robot::Press(platform::Key::Escape); }, &robot::CloseDesktopWindow}) {
    // The clip lasts 30 seconds, so each way of closing has to end a player that is still in the
    // middle of it, and it counts as a normal end.
    EXPECT_EQ(Play(clip, PlayerMode::LocalFile, close), 0);
  }
}

}  // namespace
}  // namespace vemla
