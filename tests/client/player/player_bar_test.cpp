// The control bar and its sliders on a plain host window: where the pen goes, what the controls
// tell the host, and what the labels show.
#include <gtest/gtest.h>

#include "client/player/player_bar.h"
#include "client/player/player_dialog.h"
#include "client/player/player_messages.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"
#include "tests/client/ui/host_window.h"
#include "tests/support/messages.h"

namespace vemla {
namespace {

using testing::At;
using testing::HostWindow;

TEST(PlayerTexts, TimesBufferingAndDurations) {
  EXPECT_EQ(FormatPlayerTime(0), u"00:00:00");
  EXPECT_EQ(FormatPlayerTime(3725), u"01:02:05");
  EXPECT_EQ(FormatPlayerTime(360000), u"100:00:00") << "the hours are not cut to two digits";

  // 640 KB of read-ahead are 20 blocks of 32 KB.
  EXPECT_EQ(BufferingText(640, 5), u"缓冲25.0%");
  EXPECT_EQ(BufferingText(16, 5), u"缓冲0.0%") << "a buffer of less than a block";
  EXPECT_EQ(BufferingText(640, 21), u"缓冲100.0%") << "a read that passed the buffer's end";

  EXPECT_EQ(DurationSeconds(u"90500"), 90u);
  EXPECT_EQ(DurationSeconds(u"999"), 0u);
  EXPECT_EQ(DurationSeconds(u"125000ms"), 125u);
  EXPECT_EQ(DurationSeconds(u"abc"), 0u);
}

class PlayerBarTest : public ::testing::Test {
 protected:
  // 640 wide, so that the middle group starts 182 from the left.
  static constexpr Rect kBar{0, 0, 640, CPlayerBar::kHeight};

  void SetUp() override {
    bar_.Create(host_);
    ASSERT_EQ(bar_.LoadBackground(SkinFile(u"PlaybarBk.png")), 0);
    bar_.SetRect(kBar);
    host_.controls = {&bar_};
    host_.Paint(kBar.size());  // the first draw shows the controls
  }

  /// The command of a tap there, or 0 for none.
  int TapCommand(int x, int y) {
    host_.messages.clear();
    bar_.OnPenDown(At(x, y));
    bar_.OnPenUp(At(x, y));
    testing_support::DrainMessages();
    return host_.messages.empty() ? 0 : host_.messages.back().value;
  }

  /// The slider messages that the pen gives, through the bar or straight to a slider: the id for
  /// a press, -1 - the id for a release, and the position.
  std::vector<std::pair<int, int>> Slide(std::initializer_list<int> xs, int y) {
    return Slide(bar_, xs, y);
  }
  std::vector<std::pair<int, int>> Slide(CSkinCtrl& target, std::initializer_list<int> xs, int y) {
    host_.messages.clear();
    auto x = xs.begin();
    target.OnPenDown(At(*x, y));
    for (++x; x != xs.end(); ++x) target.OnPenMove(At(*x, y + 40));
    target.OnPenUp(At(*(xs.end() - 1), y + 40));
    std::vector<std::pair<int, int>> seen;
    for (const platform::Message& message : host_.messages) {
      if (message.id == WM_TUMBLER_PRESSED) seen.emplace_back(message.value, message.detail);
      if (message.id == WM_TUMBLER_RELEASED) seen.emplace_back(-message.value - 1, message.detail);
    }
    return seen;
  }

  testing_support::HeadlessScreen screen_;
  HostWindow host_;
  CPlayerBar bar_;
};

TEST_F(PlayerBarTest, ButtonsLieWhereTheyShouldAndFollowTheStates) {
  const struct {
    int x, y, command;
  } kTaps[] = {
      {181, 30, 0},  // the buffering text
      {182, 30, CMD_PLAYER_RETURN},
      {236, 60, CMD_PLAYER_RETURN},
      {237, 30, CMD_PLAYER_PAUSE},  // playing after construction
      {291, 30, CMD_PLAYER_PAUSE},
      {292, 30, CMD_PLAYER_STOP},
      {346, 30, CMD_PLAYER_STOP},
      {347, 19, CMD_PLAYER_MUTE},
      {380, 47, CMD_PLAYER_MUTE},
      {360, 10, 0},  // above the sound button
  };
  for (const auto& tap : kTaps) {
    EXPECT_EQ(TapCommand(tap.x, tap.y), tap.command) << tap.x << "," << tap.y;
  }
  bar_.SetPlayState(PlayFace::Play);
  bar_.SetMuteState(MuteFace::VoiceOff);
  EXPECT_EQ(TapCommand(260, 30), CMD_PLAYER_PLAY);
  EXPECT_EQ(TapCommand(360, 30), CMD_PLAYER_UNMUTE);

  bar_.SetVisible(false);
  EXPECT_EQ(TapCommand(200, 30), 0);
  EXPECT_EQ(host_.Paint(kBar.size()), [] {
    Canvas ground(kBar.size(), HostWindow::kGround);
    return ground.ToImage();
  }()) << "a hidden bar draws nothing";
}

TEST_F(PlayerBarTest, SlidersMapThePenOntoTheirRange) {
  bar_.SetTotalTime(120);
  // The seek slider spans 20..620 at rows 101..129, the volume slider 381..620 at rows 6..61.
  CPlayerTumbler& seek = bar_.GetSeekTumbler();
  EXPECT_EQ(Slide(seek, {5}, 110), (std::vector<std::pair<int, int>>{{0, 0}, {-1, 0}}));
  EXPECT_EQ(Slide(seek, {630}, 110), (std::vector<std::pair<int, int>>{{0, 120}, {-1, 120}}));
  // Only the pen down and up tell; the position is that of the last move, wherever the pen is.
  EXPECT_EQ(Slide({320, 100, 170}, 110), (std::vector<std::pair<int, int>>{{0, 60}, {-1, 30}}));
  EXPECT_EQ(Slide({381, 500}, 30), (std::vector<std::pair<int, int>>{{1, 0}, {-2, 49}}));

  bar_.SetTotalTime(0);
  EXPECT_EQ(Slide({500}, 110), (std::vector<std::pair<int, int>>{{0, 0}, {-1, 0}}));

  bar_.GetSeekTumbler().SetState(ElementState::Disabled);
  EXPECT_TRUE(Slide({320, 400}, 110).empty()) << "a disabled slider ignores the pen";
}

TEST_F(PlayerBarTest, LabelsAndTheSeekSliderFollowTheTimes) {
  bar_.SetTotalTime(100);
  bar_.SetElapsedTime(150);
  EXPECT_EQ(bar_.GetSeekTumbler().GetPos(), 100u) << "past the end, the thumb stays at the end";
  EXPECT_EQ(bar_.elapsed_label().GetText(), u"00:02:30");
  EXPECT_EQ(bar_.total_label().GetText(), u"00:01:40");
  bar_.SetElapsedTime(40);
  EXPECT_EQ(bar_.GetSeekTumbler().GetPos(), 40u);

  bar_.SetBufferingText(u"缓冲25.0%");
  EXPECT_EQ(bar_.buffering_label().GetText(), u"缓冲25.0%");
  bar_.SetBufferingText(std::nullopt);
  EXPECT_EQ(bar_.buffering_label().GetText(), u" ");

  bar_.SetVolume(250);
  EXPECT_EQ(bar_.GetVolumeTumbler().GetPos(), 100u);
}

TEST_F(PlayerBarTest, WithoutABackgroundNothingIsDrawn) {
  const platform::Image drawn = host_.Paint(kBar.size());
  CPlayerBar bare;
  bare.Create(host_);
  EXPECT_EQ(bare.LoadBackground(SkinFile(u"Missing.png")), -1);
  bare.SetRect(kBar);
  host_.controls = {&bare};
  const platform::Image undrawn = host_.Paint(kBar.size());
  Canvas ground(kBar.size(), HostWindow::kGround);
  EXPECT_EQ(undrawn, ground.ToImage());
  EXPECT_NE(drawn, undrawn);
}

}  // namespace
}  // namespace vemla
