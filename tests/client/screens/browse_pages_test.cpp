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

TEST(SearchKeywordTest, TheKeywordComesBackAsItWasWritten) {
  for (const std::u16string keyword : {u"熊猫", u"abc 123", u"C++ & 100%"}) {
    CRequestInfo search;
    BuildSearchRequest(search, keyword, 0);
    EXPECT_EQ(CSearchPage::SearchedKeyword(search), keyword);
    CRequestInfo later;
    BuildSearchPageRequest(later, search, 2);
    EXPECT_EQ(CSearchPage::SearchedKeyword(later), keyword);
  }
  const CRequestInfo ranking = {.page_type = PageType::Search,
                                .request_type = RequestType::RankingList};
  EXPECT_EQ(CSearchPage::SearchedKeyword(ranking), std::nullopt);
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
