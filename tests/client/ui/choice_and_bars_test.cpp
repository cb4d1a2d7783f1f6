#include <gtest/gtest.h>

#include "client/ui/check_box.h"
#include "client/ui/keyword_list.h"
#include "client/ui/progress_bar.h"
#include "client/ui/scroll_bar.h"
#include "client/ui/skin_files.h"
#include "client/ui/tab_bar.h"
#include "client/ui/ui_messages.h"
#include "tests/client/ui/host_window.h"

namespace vemla {
namespace {

using platform::Image;
using testing::At;
using testing::HostWindow;

class ChoiceAndBarsTest : public ::testing::Test {
 protected:
  testing_support::HeadlessScreen screen_;
  HostWindow host_;
};

TEST_F(ChoiceAndBarsTest, ACheckBoxTogglesAndSendsItsNewValue) {
  CSkinCheckBox box;
  box.Create(host_);
  ASSERT_EQ(box.SetNormalImage(SkinFile(u"CheckboxNormal.png")), 0);
  ASSERT_EQ(box.SetCheckedImage(SkinFile(u"CheckboxSel.png")), 0);
  box.SetText(u"自动登录");
  box.SetRect({0, 0, 200, 40});
  box.SetState(ElementState::Selected);
  host_.controls = {&box};
  const Image checked = host_.Paint();

  std::vector<Image> seen;
  host_.handler = [&](const platform::Message&) { seen.push_back(host_.Paint()); };
  for (int expected : {0, 1}) {
    box.OnPenDown(At(10, 20));
    box.OnPenUp(At(12, 22));
    ASSERT_EQ(host_.messages.back().id, WM_CHECKBOX_TOGGLED);
    EXPECT_EQ(host_.messages.back().value, expected);
  }
  EXPECT_NE(seen[0], checked) << "drawn unchecked before the message";
  EXPECT_EQ(seen[1], checked);

  box.OnPenDown(At(10, 20));
  box.OnPenUp(At(300, 20));
  box.SetState(ElementState::Disabled);
  box.OnPenDown(At(10, 20));
  box.OnPenUp(At(10, 20));
  EXPECT_EQ(host_.messages.size(), 2u);
  EXPECT_NE(host_.Paint(), checked) << "a disabled box shows unchecked";
}

class TabBarTest : public ChoiceAndBarsTest {
 protected:
  void SetUp() override {
    bar_.Create(host_);
    bar_.SetFont(24, platform::Font::kBold);
    bar_.AddTab(u"正在下载", 0);
    bar_.AddTab(u"下载完成", 1);
    bar_.SetCurrent(0);
    bar_.SetRect({0, 72, 481, 122});
    host_.controls = {&bar_};
  }

  CTabBar bar_;
};

TEST_F(TabBarTest, TouchingAnotherTabMakesItCurrentAndSendsItsId) {
  EXPECT_EQ(bar_.tab(1).GetRect(), (Rect{240, 72, 480, 122}));
  const Image first = host_.Paint({490, 748});
  EXPECT_EQ(first.PixelAt({12, 80}), platform::kBlack) << "the current tab is filled";
  EXPECT_EQ(first.PixelAt({252, 80}), TabLooks().background);
  EXPECT_EQ(first.PixelAt({485, 97}), HostWindow::kGround) << "the remainder is the bar's own";

  bar_.OnPenDown(At(100, 97));
  EXPECT_TRUE(host_.messages.empty()) << "the current tab sends nothing";

  host_.handler = [&](const platform::Message&) {
    EXPECT_EQ(host_.Paint().PixelAt({252, 80}), platform::kBlack);
  };
  bar_.OnPenDown(At(300, 97));
  ASSERT_EQ(host_.Count(WM_TAB_CHANGED), 1);
  EXPECT_EQ(host_.messages[0].value, 1);
  EXPECT_EQ(bar_.GetCurrentItem(), &bar_.tab(1));
  EXPECT_EQ(bar_.tab(0).GetState(), ElementState::Normal);
}

TEST_F(TabBarTest, SetCurrentOutsideTheTabsChangesNothing) {
  for (int index : {-1, 2}) bar_.SetCurrent(index);
  EXPECT_EQ(bar_.GetCurrent(), 0);
  EXPECT_EQ(bar_.tab(0).GetState(), ElementState::Selected);
  bar_.SetCurrent(1);
  EXPECT_EQ(bar_.tab(0).GetState(), ElementState::Normal);
  EXPECT_TRUE(host_.messages.empty());
}

class KeywordListTest : public ChoiceAndBarsTest {
 protected:
  void SetUp() override {
    list_.Create(host_);
    list_.SetFont(24, platform::Font::kBold);
    list_.SetUnderlineFont(22, platform::Font::kBold);
    list_.SetTitle(u"我的搜索：");
    list_.SetRect({0, 200, 480, 240});
    host_.controls = {&list_};
  }

  CKeywordList list_;
};

TEST_F(KeywordListTest, KeywordsFollowTheTitleAndAreCutAtTheirWidth) {
  EXPECT_EQ(list_.GetTitleRect(), (Rect{10, 200, 135, 240}));
  for (const char16_t* keyword : {u"一二三四五六七八九十", u"ab"}) list_.AddItem(keyword);
  EXPECT_EQ(list_.AddItem(std::nullopt), -1);
  list_.Layout();
  EXPECT_EQ(list_.item(0).GetRect(), (Rect{145, 200, 241, 240}));
  EXPECT_EQ(list_.item(1).GetRect().left, 251);
  EXPECT_EQ(host_.Paint().PixelAt({4, 220}), CKeywordList::kBackground);
}

TEST_F(KeywordListTest, ATappedKeywordIsSentWithItsText) {
  list_.AddItem(u"音乐");
  list_.AddItem(u"体育");
  list_.Layout();
  const Rect second = list_.item(1).GetRect();
  list_.OnPenDown(At(second.left + 2, 220));
  list_.OnPenUp(At(400, 220));
  EXPECT_TRUE(host_.messages.empty()) << "lifted outside";

  // The search refills the list while the keyword is being handled.
  host_.handler = [&](const platform::Message& message) {
    EXPECT_EQ(*message.payload.As<std::u16string>(), u"体育");
    list_.RemoveAll();
    list_.AddItem(u"体育");
  };
  list_.OnPenDown(At(second.left + 2, 220));
  EXPECT_EQ(list_.item(1).GetState(), ElementState::Selected);
  list_.OnPenUp(At(second.left + 3, 221));
  EXPECT_EQ(host_.Count(WM_KEYWORD_CHOSEN), 1);
  EXPECT_EQ(list_.GetCount(), 1u);
}

TEST_F(ChoiceAndBarsTest, TheScrollThumbShowsHowMuchFitsAndWhere) {
  struct Case {
    Rect bar;
    int position, range;
    Rect thumb;
  };
  const Case cases[] = {
      {{475, 0, 480, 300}, 0, 200, {475, 0, 480, 180}},
      {{475, 0, 480, 300}, 100, 200, {475, 60, 480, 240}},
      {{475, 0, 480, 300}, 200, 200, {475, 120, 480, 300}},
      {{475, 0, 480, 300}, 300, 200, {475, 180, 480, 300}},  // pulled past the end: cut
      {{475, 0, 480, 300}, -100, 200, {475, 0, 480, 120}},
      {{475, 0, 480, 300}, 5, 0, {475, 0, 480, 300}},  // nothing to scroll
      {{0, 95, 300, 100}, 100, 200, {60, 95, 240, 100}},
  };
  for (const Case& test : cases) {
    CSkinScrollBar bar;
    bar.SetPos(test.position);
    bar.SetRange(test.range);
    bar.SetRect(test.bar);
    EXPECT_EQ(bar.GetThumbRect(), test.thumb) << test.position << " of " << test.range;
  }
}

TEST_F(ChoiceAndBarsTest, TheThumbIsAFaintStripe) {
  CSkinScrollBar bar;
  bar.SetRange(200);
  bar.SetRect({475, 0, 480, 300});
  host_.controls = {&bar};
  const Color thumb = host_.Paint().PixelAt({477, 10});
  EXPECT_NE(thumb, HostWindow::kGround);
  EXPECT_LT(thumb.argb & 0xFF, 0x70u);
  EXPECT_EQ(host_.Paint().PixelAt({477, 200}), HostWindow::kGround);
}

TEST_F(ChoiceAndBarsTest, TheProgressFillStaysWithinTheBar) {
  CProgressBar bar;
  bar.Create(host_);
  ASSERT_EQ(bar.SetBkImage(SkinFile(u"UpgradeProgressBk.png")), 0);
  ASSERT_EQ(bar.SetFillImage(SkinFile(u"UpgradeProgressFill.png")), 0);
  EXPECT_EQ(bar.SetFillImage(SkinFile(u"Missing.png")), -1);
  bar.SetFont(24, platform::Font::kBold);
  bar.SetRect({0, 300, 200, 332});
  host_.controls = {&bar};

  bar.SetPos(1000);
  EXPECT_EQ(bar.GetFillWidth(), 0) << "no total yet";
  bar.SetTotal(4194304);
  bar.SetPos(1048576);
  EXPECT_EQ(bar.GetFillWidth(), 50);
  const Image quarter = host_.Paint();
  EXPECT_NE(quarter.PixelAt({2, 316}), quarter.PixelAt({198, 316}));
  bar.SetPos(8388608);
  EXPECT_EQ(bar.GetFillWidth(), 200) << "more than the total";
  bar.SetTotal(0);
  bar.SetPos(5);
  EXPECT_EQ(bar.GetFillWidth(), 200) << "a total of 0 leaves the fill";
}

}  // namespace
}  // namespace vemla
