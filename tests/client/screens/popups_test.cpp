/*
 * Checks the popups on two levels. The layout tests compute button places and menu contents
 * without a window, while the fixture's tests open real popups over a coloured backdrop, tap them
 * through the robot and compare the answers, screenshots and frames. In those, WhileOpen posts the
 * user's part first and then opens the popup, so the part runs inside the popup's own loop and the
 * show function returns its answer to the test. Points are worked out in client coordinates and go
 * through OnScreen before they are tapped or looked up in a screenshot.
 */
#include <gmock/gmock.h>

#include "client/model/data_center.h"
#include "client/screens/popups/channel_popup.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/popup_host.h"
#include "client/screens/toast.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using platform::robot::Press;
using platform::robot::Tap;
using testing::Backdrop;
using testing::OnScreen;
using testing::PopupFrame;
using testing::Settle;
using testing::WhileOpen;

class PopupsTest : public ::testing::Test {
 protected:
  // A spot 10 pixels in from the top right corner of the kFrame picture. It suits just the popups
  // that use that picture; the taller channel choice needs its own point.
  static Point CloseButton() {
    const Rect frame = PopupFrame(kFrame);
    return OnScreen({frame.right - 10, frame.top + 10});
  }

  testing_support::HeadlessScreen screen_;
  Backdrop owner_;
};

TEST(MenuLayoutTest, ButtonsStandWhereTheirArrangementPutsThem) {
  const Rect frame = {40, 269, 440, 479};  // 400 by 210
  // Integer division: (210 - 133) / 2 is 38, so the row starts at 269 + 38 + 46 = 353.
  const int row_top = 269 + (210 - 133) / 2 + 46;
  // Left edges worked out for a frame that starts at x = 40. The shifted pair stands one pixel
  // left of the plain pair, and the spacing shrinks from 159 to 119 to 95 as the row gets fuller.
  const std::pair<ButtonArrangement, std::vector<int>> rows[] = {
      {ButtonArrangement::RowOfTwo, {112, 271}},
      {ButtonArrangement::RowOfTwoShifted, {111, 270}},
      {ButtonArrangement::RowOfThree, {72, 191, 310}},
      {ButtonArrangement::RowOfFour, {48, 143, 238, 333}},
  };
  for (const auto& [arrangement, lefts] : rows) {
    const auto places = ArrangeButtons(arrangement, lefts.size(), frame);
    ASSERT_EQ(places.size(), lefts.size());
    for (std::size_t i = 0; i < lefts.size(); ++i) {
      EXPECT_EQ(places[i], Rect::At({lefts[i], row_top}, {87, 87}));
    }
  }
  // m = (340 - 220) / 3 = 40, t = (400 - 261) / 4 = 34.
  const auto grid = ArrangeButtons(ButtonArrangement::GridOfThreeByTwo, 6, {40, 204, 440, 544});
  // Places run row by row: index 2 ends the first row at x = 74 + 2 * 121 = 316, and index 3
  // starts the second one at y = 290 + 87 + 40 = 417.
  EXPECT_EQ(grid[0], Rect::At({74, 204 + 40 + 46}, {87, 87}));
  EXPECT_EQ(grid[2], Rect::At({74 + 2 * (87 + 34), 290}, {87, 87}));
  EXPECT_EQ(grid[3], Rect::At({74, 290 + 87 + 40}, {87, 87}));
  // A frame too small for the grid gives negative gaps, by the same formulas.
  EXPECT_LT(ArrangeButtons(ButtonArrangement::GridOfThreeByTwo, 6, {0, 0, 200, 200})[1].left, 87);
}

TEST(MenuLayoutTest, EveryMenuTypeHasItsButtonsAndOthersHaveNone) {
  // The order of the ids counts as well as their values, since the tests below tap a button by its
  // index in the menu.
  const std::pair<int, std::vector<int>> menus[] = {
      {1, {2, 3, 4, 5}},
      {2, {6, 7}},
      {3, {8, 1}},
      {5, {9, 10}},
      {8, {15, 16}},
      {9, {15, 17}},
      {10, {15, 19}},
      {11, {15, 16, 19}},
      {12, {15, 18, 19}},
      {13, {15, 19}},
      {16, {21, 1}},
      {17, {22, 15}},
      {18, {11, 23, 24, 25, 12, 8}},
      {19, {11, 23, 24, 25, 13, 8}},
  };
  for (const auto& [type, ids] : menus) {
    const MenuDescription* menu = FindMenu(type);
    ASSERT_NE(menu, nullptr) << type;
    std::vector<int> found;
    for (const MenuButton& button : menu->buttons) found.push_back(button.id);
    EXPECT_EQ(found, ids) << type;
  }
  for (const int type : {0, 4, 6, 7, 14, 15, 20}) EXPECT_EQ(FindMenu(type), nullptr) << type;
  EXPECT_EQ(CreatePopupPanel(0), nullptr);
  EXPECT_EQ(CreatePopupPanel(20), nullptr);
  // A panel exists for more types than a menu does: 4, 6, 7, 14 and 15 have no menu and still get
  // a panel. 0 and 20 lie just outside the range at either end.
  for (int type = 1; type <= 19; ++type) {
    const auto panel = CreatePopupPanel(type);
    ASSERT_NE(panel, nullptr) << type;
    EXPECT_EQ(panel->GetId(), type);
  }
}

TEST_F(PopupsTest, OnlyAButtonOfThePanelEndsAMessage) {
  int result = 0;
  bool open_after_keys = false;
  owner_.Run([&] {
    result = WhileOpen(
        [&] {
          Press(platform::Key::Enter);
          Press(platform::Key::Escape);
          // Down on the button, up beyond it: no tap.
          platform::robot::PenDown(CloseButton());
          // The pen comes up far from the button that it went down on, so this also checks that a
          // press alone doesn't end the popup.
          platform::robot::PenUp({240, 700});
          Settle();
          // Read after Settle, because the robot's input is queued and the popup would look open
          // simply for not having seen it yet. If the popup had ended, the backdrop would be the
          // active dialog again.
          open_after_keys = platform::Screen::ActiveDialog() != &owner_;
          Tap(CloseButton());
        },
        [&] { return ShowMessagePopup(owner_, u"网络连接失败\r\n请稍后再试"); });
  });
  EXPECT_TRUE(open_after_keys);
  EXPECT_EQ(result, CMD_CANCEL);
}

TEST_F(PopupsTest, TheBackdropIsTheOwnerDimmedOverBlack) {
  owner_.Run([&] {
    const CMemCanvas snapshot = MakeDimmedSnapshot(owner_);
    const Color dimmed = snapshot.canvas()->ToImage().PixelAt({5, 5});
    const auto channel = [](Color color, int shift) { return (color.argb >> shift) & 0xFF; };
    for (const int shift : {0, 8, 16}) {
      // Each channel keeps 125/255 of its value: 0xC08040 has 192, 128 and 64, which become 94, 62
      // and 31. The tolerance of 1 leaves room for rounding.
      EXPECT_NEAR(channel(dimmed, shift), channel(Backdrop::kColor, shift) * 125 / 255, 1);
    }
  });
}

/// The columns of the title band that hold white, the title's colour: the first and the last.
std::optional<std::pair<int, int>> WhiteColumns(const platform::Image& shot, const Rect& band) {
  std::optional<std::pair<int, int>> found;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left; x < band.right; ++x) {
      // The band is in client coordinates and the shot covers the whole screen. The colour must
      // match exactly, so a blended pixel at the edge of a glyph isn't counted.
      if (shot.PixelAt(OnScreen({x, y})) != platform::kWhite) continue;
      // The scan goes row by row, and a lower row may reach further left or right than the ones
      // before, so both ends have to be widened at each hit.
      found = found ? std::pair(std::min(found->first, x), std::max(found->second, x))
                    : std::pair(x, x);
    }
  }
  return found;
}

TEST_F(PopupsTest, MenusAnswerWithTheTappedButtonAndQuestionsShowTheirText) {
  const Rect frame = PopupFrame(kFrame);
  const auto button = [](PopupType type, std::size_t index) {
    return OnScreen(testing::MenuButton(type, index));
  };
  // The popup, the button tapped, the answer and the title that it shows.
  const struct {
    PopupType type;
    std::u16string question;
    std::size_t tapped;
    int answer;
    std::u16string title;
  } cases[] = {
      {PopupType::Exit, {}, 0, CMD_EXIT, u"您确定要退出栗舟？"},
      {PopupType::Exit, {}, 1, CMD_CANCEL, u"您确定要退出栗舟？"},
      {PopupType::Question, u"正在下载更新软件，是否取消？", 0, CMD_YES, {}},
      {PopupType::Question, u"更新文件中断，是否继续？", 1, CMD_CANCEL, {}},
  };
  for (const auto& one : cases) {
    const auto& [type, question, tapped, answer, title] = one;
    SCOPED_TRACE(platform::ToUtf8(question.empty() ? title : question));
    int result = 0;
    platform::Image shown;
    owner_.Run([&] {
      result = WhileOpen(
          [&] {
            Settle();
            // Taken before the tap, since the popup is gone once WhileOpen returns; the picture is
            // examined after the run.
            shown = platform::robot::Screenshot();
            Tap(button(one.type, one.tapped));
          },
          [&] {
            // A question brings its own text, so it has a separate show function; the exit menu
            // finds its title by its type.
            return one.type == PopupType::Question ? ShowQuestionPopup(owner_, one.question)
                                                   : ShowFinderPopup(owner_, one.type);
          });
    });
    EXPECT_EQ(result, answer);
    // The text, whole and centred in its band: its ink starts where its centred advance starts
    // and ends within it, less than a character short, since the full-width "？" at its end
    // draws on the left of its cell.
    const std::u16string& text = question.empty() ? title : question;
    const Rect band = TitleBand(frame);
    const auto white = WhiteColumns(shown, band);
    ASSERT_TRUE(white);
    constexpr int kHeight = 24;
    const int width = platform::Font{kHeight, platform::Font::kHeavy}.Width(text);
    // The text's advance is centred on the band: a width of 200 would put its start 100 pixels
    // left of the middle.
    const int left = band.center().x - width / 2;
    EXPECT_NEAR(white->first, left, 3);
    EXPECT_LE(white->second, left + width + 1);
    EXPECT_GT(white->second - white->first + 1, width - kHeight);
    // Around the frame, the owner dimmed.
    const Color dimmed = shown.PixelAt(OnScreen({frame.left - 5, frame.top - 5}));
    EXPECT_NEAR(dimmed.argb & 0xFF, (Backdrop::kColor.argb & 0xFF) * 125 / 255, 1);
  }
}

TEST_F(PopupsTest, TheChannelChoiceCentresItsChoicesInTheFrameAndAnswersTheIndex) {
  testing_support::ScratchHome home;
  for (const char16_t* title : {u"旅行", u"美食", u"音乐", u"体育", u"科技", u"萌宠", u"影视"}) {
    CDataCenter::GetInstance().columns.items.Append({.title = title});
  }
  const Rect frame = PopupFrame(kTallFrame);
  // The same corner as CloseButton, but of the taller frame, whose top edge lies elsewhere. A tap
  // here confirms the choice instead of cancelling it.
  const Point ok = OnScreen({frame.right - 10, frame.top + 10});
  Rect list;
  platform::Image shown;
  // Both start at 0, which neither opening is expected to answer, so a result that was not set
  // can't pass.
  int none = 0, second = 0;
  owner_.Run([&] {
    none = WhileOpen(
        [&] {
          Settle();
          shown = platform::robot::Screenshot();
          const auto* host = static_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
          // The casts hold because this runs while the channel choice is the active dialog. The
          // rectangle is kept for the second opening, which lays its list out in the same place.
          list = static_cast<const CRadioPopup&>(host->panel()).choices().GetRect();
          Tap(ok);
        },
        [&] { return ShowFinderPopup(owner_, PopupType::ChannelChoice); });
    second = WhileOpen(
        [&] {
          // Half the list's width is the middle of its three columns and half a row's height is in
          // the first row, so this taps index 1. Without such a tap the first opening answers -1.
          Tap(OnScreen({list.left + list.width() / 2, list.top + CRadioPopup::kRowHeight / 2}));
          Tap(ok);
        },
        [&] { return ShowFinderPopup(owner_, PopupType::ChannelChoice); });
  });
  // The data centre outlives a test unless it is destroyed, and the seven channels would still be
  // there for the next one.
  CDataCenter::DestroyInstance();
  EXPECT_EQ(none, -1);
  EXPECT_EQ(second, 1);
  // Seven channels in three columns are three rows, centred in the frame within its insets of
  // 10, and nothing is written where the other popups have their title.
  EXPECT_EQ(list.height(), 3 * CRadioPopup::kRowHeight);
  // The insets of 10 above and below make up the 20 that is taken off before halving; the upper
  // one is then added back to reach the first row.
  EXPECT_EQ(list.top, frame.top + (frame.height() - 3 * CRadioPopup::kRowHeight - 20) / 2 + 10);
  EXPECT_EQ(list.left, frame.left + 10);
  EXPECT_EQ(list.right, frame.right - 10);
  EXPECT_FALSE(WhiteColumns(shown, TitleBand(frame, 40)));
}

TEST_F(PopupsTest, ThereIsOneToastAtTwoThirdsOfTheScreen) {
  owner_.Run([&] {
    ShowToast(u"正在清除缓存...");
    // The second call must not leave a second toast behind: below, one CloseToast succeeds and the
    // next finds nothing to close.
    ShowToast(u"正在清除缓存...");
    const CPopMsgDlg* toast = CurrentToast();
    // A failed ASSERT leaves just this lambda, so the backdrop still ends its modal loop and the
    // test can finish.
    ASSERT_NE(toast, nullptr);
    const int width = CPopMsgDlg::kFont.Width(u"正在清除缓存...");
    EXPECT_EQ(toast->frame().width(), width + 40);
    EXPECT_EQ(toast->frame().height(), 22 + 20);
    // With 800 / 3 = 266, the text's lower edge is at 534 and the margin of 10 below it brings the
    // frame to 544.
    EXPECT_EQ(toast->frame().bottom, 800 - 800 / 3 + 10);
    EXPECT_EQ(toast->frame().left, (480 - toast->frame().width()) / 2) << "centred";
    EXPECT_TRUE(CloseToast());
    EXPECT_FALSE(CloseToast());
    ShowToast(u"");
    // Without text just the margins remain, 20 at each side and 10 above and below: the text's
    // height of 22 drops out too.
    EXPECT_EQ(CurrentToast()->frame().size(), (Size{40, 20}));
    CloseToast();
  });
}

}  // namespace
}  // namespace vemla
