/*
 * Runs CMainDlg::PlayVideoChecked on a table of addresses and play modes inside the backdrop's
 * modal loop. A player callback records the addresses that get through, and the message dismisser
 * closes and notes each refusal, so one pass checks both outcomes.
 */
#include <gtest/gtest.h>

#include "client/screens/main_dialog.h"
#include "tests/client/screens/shell_fixture.h"

namespace vemla {
namespace {

TEST(PlayChecksTest, AddressesThatCantPlayAreRefusedWithTheirMessage) {
  struct Case {
    platform::OptionalText address;
    PlayMode mode;
    std::u16string_view refusal;  ///< Empty when it plays.
  };
  constexpr std::u16string_view kCannotPlay = u"抱歉，该视频无法播放";
  constexpr std::u16string_view kNoRtsp = u"抱歉，RTSP播放暂时无法支持\r\n请关注后续版本";
  // The outcome hangs on address and mode together: the same device path plays as LocalFile and is
  // refused as Online. The scheme is matched whatever its case, as the RtSp and HTTP rows show.
  const Case cases[] = {
      {std::nullopt, PlayMode::Online, kCannotPlay},
      {u"RtSp://host/video", PlayMode::Online, kNoRtsp},
      {u"rtsp://host/video", PlayMode::LocalFile, kNoRtsp},
      {u"\\My Documents\\VemlaDownload\\a.flv", PlayMode::LocalFile, {}},
      {u"\\My Documents\\VemlaDownload\\a.flv", PlayMode::Online, kCannotPlay},
      {u"ftp://host/video", PlayMode::Fetched, kCannotPlay},
      {u"HTTP://host/video.flv", PlayMode::Online, {}},
  };
  testing_support::HeadlessScreen screen;
  testing::MessageDismisser messages;
  testing::Backdrop owner;
  std::vector<std::u16string> played;
  owner.Run([&] {
    CMainDlg dialog;
    dialog.SetPlayer([&](const std::u16string&, const std::u16string& address, PlayMode,
                         const platform::OptionalText&) {
      // While the player runs the dialog carries the video's title; after the call its own title
      // is back, whether the video played or not.
      EXPECT_EQ(dialog.title(), u"标题");
      played.push_back(address);
    });
    for (const Case& check : cases) {
      dialog.PlayVideoChecked(u"标题", check.address, check.mode, std::nullopt);
      EXPECT_EQ(messages.Take(), check.refusal) << platform::ToUtf8(check.address.value_or(u"-"));
      EXPECT_EQ(dialog.title(), CMainDlg::kTitle);
    }
  });
  EXPECT_EQ(played, (std::vector<std::u16string>{u"\\My Documents\\VemlaDownload\\a.flv",
                                                 u"HTTP://host/video.flv"}));
}

}  // namespace
}  // namespace vemla
