#include <gtest/gtest.h>

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/search_page.h"
#include "client/screens/pages/video_detail_page.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::Backdrop;

TEST(VideoDetailTextTest, DescriptionAndTagsAsTheDescriptionShowsThem) {
  const struct {
    OptionalText description, tags;
    std::u16string_view shown;
  } cases[] = {
      {{}, {}, u"简介：\r\n\r\n标签：\r\n"},
      {u"雪中的猫", {}, u"简介：\r\n雪中的猫\r\n\r\n标签：\r\n"},
      {{}, u"原创,宠物,雪", u"简介：\r\n\r\n标签：\r\n原创 宠物 雪"},
  };
  for (const auto& [description, tags, shown] : cases) {
    CVideoDetail video;
    video.description = description;
    video.tags = tags;
    EXPECT_EQ(CVideoDetailPage::DescriptionOf(video), shown);
  }
}

TEST(VideoListModelTest, HoldsTheListThatARequestAsksForWhicheverPageCameLast) {
  const auto request = [](auto build, auto... arguments) {
    CRequestInfo built;
    build(built, arguments...);
    return built;
  };
  const CRequestInfo search = request(BuildSearchRequest, u"C++ & 100%", 0);
  const CRequestInfo later_page = request(BuildSearchPageRequest, search, 2);
  const CRequestInfo other_search = request(BuildSearchRequest, u"熊猫", 0);
  const CRequestInfo channel = request(BuildColumnRequest, u"7", 0);
  const CRequestInfo other_channel = request(BuildColumnRequest, u"8", 3);
  const CRequestInfo featured = request(BuildIndexRequest, 2);
  const CRequestInfo ranking = {.page_type = PageType::Search,
                                .request_type = RequestType::RankingList};
  const struct {
    CVideoListModel held;
    const CRequestInfo& asked;
    bool holds;
  } cases[] = {
      {{.kind = VideoListKind::Search, .searched = u"C++ & 100%"}, search, true},
      {{.kind = VideoListKind::Search, .searched = u"C++ & 100%"}, later_page, true},
      {{.kind = VideoListKind::Search, .searched = u"C++ & 100%"}, other_search, false},
      {{.kind = VideoListKind::Search, .searched = u"C++ & 100%"}, ranking, false},
      {{.kind = VideoListKind::Channel, .type_text = u"7"}, channel, true},
      {{.kind = VideoListKind::Channel, .type_text = u"7"}, other_channel, false},
      {{.kind = VideoListKind::Channel, .type_text = u"7"}, featured, false},
      {{.kind = VideoListKind::Featured, .type_text = u"index"}, featured, true},
      {{.kind = VideoListKind::Ranking}, ranking, true},
      {{.kind = VideoListKind::Ranking}, search, false},
  };
  for (const auto& [held, asked, holds] : cases) {
    EXPECT_EQ(held.Holds(asked), holds) << platform::ToUtf8(OrEmpty(asked.params));
  }
}

class VideoDetailPageTest : public ::testing::Test {
 protected:
  ~VideoDetailPageTest() override {
    CNavHistory::DestroyInstance();
    CDataCenter::DestroyInstance();
  }

  testing_support::ScratchHome home_;
  testing_support::HeadlessScreen screen_;
  Backdrop host_;
};

TEST_F(VideoDetailPageTest, ButtonsWaitForTheDetailsAndMissingAddressesDisableThem) {
  host_.Run([&] {
    CVideoDetailPage page;
    page.SetId(static_cast<int>(PageType::VideoDetail));
    page.Create(host_);
    page.SetRect({0, 0, 800, 748});
    // Before the details nothing but the frame answers: the panel's tap would play.
    EXPECT_FALSE(page.loaded());
    for (int i = 0; i < CVideoDetailPage::kActions; ++i) {
      EXPECT_FALSE(page.action(static_cast<CVideoDetailPage::Action>(i)).IsVisible());
    }
    // The row stands centred in the fixed frame, however wide the page.
    const int lefts[] = {47, 124, 201, 278, 355};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(page.action(static_cast<CVideoDetailPage::Action>(k)).GetRect().left, lefts[k]);
    }

    auto video = std::make_shared<CVideoDetail>();
    video->item_id = u"7";
    video->clear_url = u"http://example.invalid/clear.flv";
    CDataCenter::GetInstance().video_detail.detail = video;
    page.detail()->ShowDetail();
    EXPECT_TRUE(page.loaded());
    using enum CVideoDetailPage::Action;
    EXPECT_TRUE(page.action(kFluency).IsDisabled());
    EXPECT_TRUE(page.action(kDownload).IsDisabled());
    EXPECT_FALSE(page.action(kClear).IsDisabled());
    EXPECT_TRUE(page.action(kComment).IsVisible());
    page.Release();
  });
}

}  // namespace
}  // namespace vemla
