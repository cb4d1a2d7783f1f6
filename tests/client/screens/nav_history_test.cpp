#include "client/screens/nav_history.h"

#include <gmock/gmock.h>

namespace vemla {
namespace {

using testing::ElementsAre;
using Mode = CNavHistory::Mode;

CRequestInfo Entry(PageType page) { return {.page_type = page}; }

class NavHistoryTest : public testing::Test {
 protected:
  ~NavHistoryTest() override { CNavHistory::DestroyInstance(); }

  std::vector<PageType> Stack() const {
    std::vector<PageType> pages;
    for (const auto& entry : history.back_stack()) pages.push_back(entry.page_type);
    return pages;
  }
  PageType Current() { return history.GetCurrent()->page_type; }

  CNavHistory& history = CNavHistory::GetInstance();
};

TEST_F(NavHistoryTest, ModesReplacePushOrRestart) {
  history.SetCurrent(Entry(PageType::Loading), Mode::Replace);
  history.SetCurrent(Entry(PageType::Featured), Mode::Push);
  history.SetCurrent(Entry(PageType::VideoDetail), Mode::Push);
  history.SetCurrent(Entry(PageType::Comments), Mode::Replace);
  EXPECT_THAT(Stack(), ElementsAre(PageType::Loading, PageType::Featured));
  EXPECT_EQ(Current(), PageType::Comments);

  history.SetCurrent(Entry(PageType::Channels), Mode::Restart);
  EXPECT_THAT(Stack(), ElementsAre());
  EXPECT_FALSE(history.GoBack());
  EXPECT_EQ(Current(), PageType::Channels);
  EXPECT_FALSE(history.IsCameBack());
}

TEST_F(NavHistoryTest, BackSetsTheFlagAndAnyNewPageClearsIt) {
  history.SetCurrent(Entry(PageType::Channels), Mode::Restart);
  history.SetCurrent(Entry(PageType::VideoList), Mode::Push);
  ASSERT_TRUE(history.GoBack());
  EXPECT_EQ(Current(), PageType::Channels);
  EXPECT_TRUE(history.IsCameBack());
  // A page that doesn't use the flag must not pass it on to the next one.
  history.SetCurrent(Entry(PageType::VideoList), Mode::Push);
  EXPECT_FALSE(history.IsCameBack());
}

TEST_F(NavHistoryTest, EntriesAreCopiesThatKeepTheListPosition) {
  CRequestInfo featured = Entry(PageType::Featured);
  history.SetCurrent(featured, Mode::Replace);
  history.GetCurrent()->list_position = 420;
  featured.list_position = 7;
  history.SetCurrent(Entry(PageType::VideoDetail), Mode::Push);
  ASSERT_TRUE(history.GoBack());
  EXPECT_EQ(history.GetCurrent()->list_position, 420);
}

TEST_F(NavHistoryTest, DropsLoginOrAccountPagesAndKeepsTheOrderOfTheRest) {
  for (const PageType page :
       {PageType::Featured, PageType::MySpace, PageType::Login, PageType::Favorites,
        PageType::Register, PageType::VideoDetail, PageType::UploadManager}) {
    history.SetCurrent(Entry(page), Mode::Push);
  }
  history.SetCurrent(Entry(PageType::Comments), Mode::Push);
  history.DropLoginPages();
  EXPECT_THAT(Stack(), ElementsAre(PageType::Featured, PageType::MySpace, PageType::Favorites,
                                   PageType::VideoDetail, PageType::UploadManager));
  history.DropAccountPages();
  EXPECT_THAT(Stack(), ElementsAre(PageType::Featured, PageType::VideoDetail));
  EXPECT_EQ(Current(), PageType::Comments);
}

TEST_F(NavHistoryTest, ThePendingEntryStaysUntilReplacedOrCleared) {
  history.SetPending(Entry(PageType::Favorites));
  history.SetCurrent(Entry(PageType::Login), Mode::Push);
  ASSERT_TRUE(history.GetPending());
  EXPECT_EQ(history.GetPending()->page_type, PageType::Favorites);
  history.SetPending(std::nullopt);
  EXPECT_FALSE(history.GetPending());
}

}  // namespace
}  // namespace vemla
