/*
 * Checks how a video list page fills itself from the list held in CDataCenter when the user comes
 * back to it, and when it asks the server instead. A test puts videos into the model, sets up the
 * history with ComeBack and then calls Show, which creates and lays out the page. The host window
 * isn't run, so the page is driven purely by these calls.
 */
#include "client/screens/pages/video_list_pages.h"

#include <gtest/gtest.h>

#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

class VideoListPagesTest : public ::testing::Test {
 protected:
  // The page is released first, while the request manager, the history and the model still exist.
  ~VideoListPagesTest() override {
    page_.Release();
    CRequestManager::DestroyInstance();
    CNavHistory::DestroyInstance();
    CDataCenter::DestroyInstance();
  }

  static void HoldVideos(int count, VideoListKind kind = VideoListKind::Featured) {
    CVideoListModel& list = CDataCenter::GetInstance().video_list;
    list.items.Clear();
    list.kind = kind;
    for (int i = 0; i < count; ++i) list.items.Append({});
  }
  /// As Back shows the page: its entry is current and the flag says that the user came back.
  static void ComeBack(int list_position) {
    // Three steps are needed, since GoBack must have an entry to leave: the list's entry starts a
    // new history, a detail page is pushed on it, and going back makes the list current again with
    // its saved position.
    CNavHistory& history = CNavHistory::GetInstance();
    history.SetCurrent({.page_type = PageType::Featured,
                        .request_type = RequestType::Index,
                        .list_position = list_position},
                       CNavHistory::Mode::Restart);
    history.SetCurrent({.page_type = PageType::VideoDetail}, CNavHistory::Mode::Push);
    history.GoBack();
  }
  void Show() {
    page_.SetId(static_cast<int>(PageType::Featured));
    page_.Create(host_);
    page_.SetRect({0, 0, 480, 748});
  }

  testing_support::ScratchHome home_;
  testing_support::HeadlessScreen screen_;
  testing::Backdrop host_;
  CVideoListPages page_{VideoListPageKindOf(PageType::Featured)};
};

TEST_F(VideoListPagesTest, BackShowsTheHeldListAtItsPlaceOnce) {
  HoldVideos(30);
  ComeBack(400);
  Show();
  // Showing the page uses up both the flag and the saved position, so a later visit doesn't jump
  // to 400 again.
  EXPECT_FALSE(CNavHistory::GetInstance().IsCameBack());
  EXPECT_EQ(page_.rows().GetCount(), 30);
  EXPECT_EQ(page_.GetHistoryPos(), 400);
  EXPECT_EQ(CNavHistory::GetInstance().GetCurrent()->list_position, 0);
  EXPECT_FALSE(CRequestManager::GetInstance().GetRequest()) << "nothing was asked for";
}

TEST_F(VideoListPagesTest, AReplacedListIsShownAfreshAndAReplyWithNothingNewEndsTheWait) {
  HoldVideos(5);
  ComeBack(0);
  Show();
  ASSERT_EQ(page_.rows().GetCount(), 5);
  const auto first = page_.rows().item(0).record();

  HoldVideos(3);
  page_.list()->FillList();
  EXPECT_EQ(page_.rows().GetCount(), 3);
  // Comparing counts alone would miss rows left over from the old list; a different record shows
  // that they were rebuilt.
  EXPECT_NE(page_.rows().item(0).record(), first);

  // Set by hand, as if a request were under way. FillList then finds nothing beyond the three rows
  // shown, returns 0 and must still end the wait, or the cursor would stay.
  platform::Screen::SetWaitCursor(true);
  EXPECT_EQ(page_.list()->FillList(), 0);
  EXPECT_EQ(page_.rows().GetCount(), 3);
  EXPECT_FALSE(page_.rows().load_pending());
  EXPECT_FALSE(platform::Screen::wait_cursor());
}

TEST_F(VideoListPagesTest, BackToTheFeaturedListWhileTheModelHoldsAChannelsRequestsItAgain) {
  HoldVideos(4, VideoListKind::Channel);
  ComeBack(0);
  // The request for the featured list is known beforehand, which gives the page something to
  // repeat when the held list turns out to be of another kind.
  CRequestManager::GetInstance().SetRequest(
      {.page_type = PageType::Featured, .request_type = RequestType::Index});
  Show();
  // None of the channel's four videos may appear under the featured page, not even until the reply
  // comes.
  EXPECT_EQ(page_.rows().GetCount(), 0);
  EXPECT_TRUE(platform::Screen::wait_cursor());
}

}  // namespace
}  // namespace vemla
