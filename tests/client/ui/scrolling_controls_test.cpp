/*
 * Exercises the controls that scroll by pen: the text view, the scrolling text and the radio list.
 * Pen events with explicit times drag a control, which may then move on by itself; the tests wait
 * until IsFlinging() is false and compare the offsets recorded at each redraw with the expected
 * path. A tap on the text view instead opens the edit dialog, which the fake shell answers from
 * inside the pen-up call, so a control can be released or destroyed while its own method is still
 * running.
 */
#include <gtest/gtest.h>

#include "client/ui/radio_list.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_files.h"
#include "tests/client/ui/fake_shell.h"
#include "tests/client/ui/host_window.h"
#include "tests/support/messages.h"

namespace vemla {
namespace {

using platform::OptionalText;
using testing::At;
using testing::FakeShell;
using testing::HostWindow;
using testing_support::Eventually;

/// Keeps the offset of every redraw, which is every step of a motion.
template <class Control>
class Recorded : public Control {
 public:
  void Redraw() override {
    // The offset is stored before the base class draws, so it is the one this redraw starts with.
    // The tests compare the whole list, so any extra redraw, even at an unchanged offset, makes
    // them fail.
    offsets.push_back(this->GetScrollOffset());
    Control::Redraw();
  }
  std::vector<int> offsets;
};

/// Five lines of 22 pixels.
constexpr char16_t kFiveLines[] = u"一\n二\n三\n四\n五";

class ScrollingControlsTest : public ::testing::Test {
 protected:
  template <class Control>
  void SetUpText(Control& control, Rect place = {0, 0, 200, 100}) {
    control.Create(host_);
    control.SetFont(20, platform::Font::kBold);
    control.SetText(kFiveLines);
    control.SetRect(place);
  }

  /// Down at y 100, dragged by `by` in 100 ms, and lifted there 100 ms later.
  template <class Control>
  void Pull(Control& control, int by) {
    // The pen starts halfway down the default 100-pixel view, so a pull of 30 ends at y 80, still
    // inside. Pulling down moves the offset below zero: 30 gives -30.
    control.OnPenDown(At(50, 50, 1000));
    control.OnPenMove(At(50, 50 + by, 1100));
    control.OnPenUp(At(50, 50 + by, 1200));
  }

  // Members are destroyed in reverse order, so screen_ outlives the host and the shell.
  testing_support::HeadlessScreen screen_;
  HostWindow host_;
  FakeShell shell_;
};

TEST_F(ScrollingControlsTest, ATextLongerThanTheViewScrolls) {
  CTextView view;
  SetUpText(view);
  // Five lines of 22 make 110 pixels, and the 100-pixel view keeps 5 free at the top and at the
  // bottom: 110 - 90 = 20.
  EXPECT_EQ(view.GetMaxOffset(), 20) << "110 pixels of text in 90";
  EXPECT_TRUE(view.scroll_bar().IsVisible());
  EXPECT_EQ(view.scroll_bar().GetRect(), (Rect{195, 0, 200, 100}));

  view.SetText(u"一");
  EXPECT_FALSE(view.IsScrollable());
  EXPECT_FALSE(view.scroll_bar().IsVisible());
}

TEST_F(ScrollingControlsTest, AViewPulledPastItsTopSnapsBackInOneStep) {
  Recorded<CTextView> view;
  SetUpText(view);
  Pull(view, 30);
  ASSERT_TRUE(Eventually([&] { return !view.IsFlinging(); }));
  // The first entry is the drag itself and the second the return. Nothing stands before them, so
  // setting up the text and the rectangle causes no redraw.
  EXPECT_EQ(view.offsets, (std::vector<int>{-30, 0}));
  EXPECT_TRUE(shell_.calls.empty()) << "a drag opens nothing";

  // A drag that leaves the view has ended its gesture there.
  view.OnPenDown(At(50, 50, 2000));
  // The first move of 10 pixels stays inside the view; the second, to y 150, is below its bottom
  // edge at 100.
  view.OnPenMove(At(50, 40, 2100));
  view.OnPenMove(At(50, 150, 2200));
  view.OnPenUp(At(50, 150, 2300));
  ASSERT_TRUE(Eventually([&] { return !view.IsFlinging(); }));
  EXPECT_TRUE(shell_.calls.empty()) << "a drag out of the view opens nothing";
}

TEST_F(ScrollingControlsTest, AScrollingTextReturnsThreePixelsAStep) {
  // Declared before the control that is given its address, so the canvas is destroyed after it.
  CMemCanvas ground;
  ground.Create({480, 748});
  Recorded<CScrollText> text;
  text.SetBackgroundCanvas(&ground);
  SetUpText(text);
  Pull(text, 30);
  ASSERT_TRUE(Eventually([&] { return !text.IsFlinging(); }));
  // One redraw for the drag to -30, then 30 / 3 = 10 steps back to 0: eleven entries, against two
  // for the text view.
  EXPECT_EQ(text.offsets, (std::vector<int>{-30, -27, -24, -21, -18, -15, -12, -9, -6, -3, 0}));
  EXPECT_EQ(text.GetScrollOffset(), 0);
}

TEST_F(ScrollingControlsTest, ATapEditsTheViewsTextThroughTheDialog) {
  CTextView view;
  SetUpText(view);
  view.SetValidationKind(ValidationKind::Comment);
  view.OnPenDown(At(50, 50, 0));
  view.OnPenUp(At(300, 300, 10));  // wherever it is lifted
  ASSERT_EQ(shell_.calls.size(), 1u);
  EXPECT_EQ(shell_.calls[0].text, kFiveLines);
  EXPECT_EQ(shell_.calls[0].style, EditStyle::PlainText);
  EXPECT_EQ(shell_.calls[0].kind, ValidationKind::Comment);
  EXPECT_EQ(view.GetText(), kFiveLines) << "Cancel keeps the text";

  // The new text is a single line, so the view must also be laid out again: it no longer scrolls
  // and its offset is 0.
  shell_.answer = FakeShell::Confirm(u"好");
  view.OnPenDown(At(50, 50, 0));
  view.OnPenUp(At(50, 50, 10));
  EXPECT_EQ(view.GetText(), u"好");
  EXPECT_FALSE(view.IsScrollable());
  EXPECT_EQ(view.GetScrollOffset(), 0);

  shell_.answer = FakeShell::Confirm(std::nullopt);
  view.OnPenDown(At(50, 50, 0));
  view.OnPenUp(At(50, 50, 10));
  EXPECT_EQ(view.GetText(), std::nullopt) << "an emptied entry empties the view";
}

TEST_F(ScrollingControlsTest, TheViewMayBeGoneWhenTheDialogReturns) {
  // Released meanwhile, as the page that a handler replaced: the entry does not go in, and the
  // view is neither laid out nor drawn again.
  Recorded<CTextView> released;
  SetUpText(released);
  // The shell calls this while OnPenUp is still running. Clearing the offsets after Release leaves
  // only redraws made once the dialog has returned, and there must be none.
  shell_.answer = [&](OptionalText& text) {
    released.Release();
    released.offsets.clear();
    text = u"新";
    return 0;
  };
  released.OnPenDown(At(50, 50));
  released.OnPenUp(At(50, 50));
  ASSERT_EQ(shell_.calls.size(), 1u);
  // Release has dropped the five lines, and the confirmed entry must not replace them.
  EXPECT_EQ(released.GetText(), std::nullopt);
  EXPECT_TRUE(released.offsets.empty());

  // Destroyed meanwhile: the view touches nothing of itself, which AddressSanitizer would see.
  auto destroyed = std::make_unique<CTextView>();
  SetUpText(*destroyed);
  shell_.answer = [&](OptionalText& text) {
    destroyed.reset();
    text = u"新";
    return 0;
  };
  // The handler empties the unique_ptr during OnPenUp, so the calls go through a plain pointer,
  // which must not be used after that call.
  CTextView* const raw = destroyed.get();
  raw->OnPenDown(At(50, 50));
  raw->OnPenUp(At(50, 50));
  EXPECT_EQ(shell_.calls.size(), 2u);
}

TEST_F(ScrollingControlsTest, ReleaseInTheMiddleOfAMotionStopsIt) {
  CMemCanvas ground;
  ground.Create({480, 748});
  // Both classes share the motion code of CScrollingText, so each is run through a base pointer.
  // The canvas stands outside the loop and outlives both controls.
  for (const bool view : {true, false}) {
    std::unique_ptr<CScrollingText> control;
    if (view) {
      control = std::make_unique<CTextView>();
    } else {
      auto text = std::make_unique<CScrollText>();
      text->SetBackgroundCanvas(&ground);
      control = std::move(text);
    }
    SetUpText(*control);
    // A pull of 200 goes far past the largest offset, 20, so the control has to travel back and is
    // still in motion when it is released.
    Pull(*control, -200);
    ASSERT_TRUE(control->IsFlinging());
    control->Release();
    EXPECT_FALSE(control->IsFlinging());
    // Messages still queued from the motion are handled while the released control exists, and
    // only then is it destroyed.
    testing_support::DrainMessages();
    control.reset();
  }
}

TEST_F(ScrollingControlsTest, AScrollingTextNeedsABackgroundAndAText) {
  CMemCanvas ground;
  ground.Create({480, 748}, platform::Rgb(0x112233));
  CScrollText text;
  SetUpText(text);
  host_.controls = {&text};
  const platform::Image nothing = host_.Paint();
  // The scroll bar takes x 195 to 199, so x 197 would show it if the control drew anything without
  // a background.
  EXPECT_EQ(nothing.PixelAt({197, 10}), HostWindow::kGround) << "not even the scroll bar";
  text.SetBackgroundCanvas(&ground);
  const platform::Image shown = host_.Paint();
  // y 95 is in the 5-pixel margin below the text area, where only the background can show.
  EXPECT_EQ(shown.PixelAt({100, 95}), platform::Rgb(0x112233));
  EXPECT_NE(shown.PixelAt({197, 10}), platform::Rgb(0x112233)) << "the scroll bar";
  EXPECT_EQ(text.SetText(std::nullopt), -1);
  EXPECT_EQ(host_.Paint(), shown) << "refused before anything changed";
  CScrollText empty;
  SetUpText(empty);
  empty.SetBackgroundCanvas(&ground);
  empty.SetText(u"");
  host_.controls = {&empty};
  EXPECT_EQ(host_.Paint(), nothing);
}

TEST_F(ScrollingControlsTest, TheBottomEdgeCutsNoLine) {
  CMemCanvas ground;
  ground.Create({480, 748}, platform::kBlack);
  CScrollText text;
  text.Create(host_);
  text.SetFont(22, platform::Font::kBold);
  text.SetTextColor(platform::kWhite);
  text.SetBackgroundCanvas(&ground);
  text.SetText(u"一一一一\n二二二二\n三三三三\n四四四四\n五五五五\n六六六六\n七七七七");
  // Five lines of 24 pixels and ten of a sixth fit in the inner 130.
  text.SetRect({0, 0, 200, 140});
  host_.controls = {&text};
  const auto lit_rows = [&](int from, int to) {
    const platform::Image shown = host_.Paint();
    int lit = 0;
    for (int y = from; y < to; ++y) {
      // The columns stop at 190 to leave out the scroll bar, which starts at 195. With white text
      // on a black canvas, any pixel that is not black belongs to a line.
      for (int x = 5; x < 190; ++x) lit += shown.PixelAt({x, y}) != platform::kBlack;
    }
    return lit;
  };
  EXPECT_GT(lit_rows(5, 125), 0);
  // The text area is 5 to 135 and five lines of 24 end at 125. The sixth would need to reach 149,
  // so the ten rows left over stay black.
  EXPECT_EQ(lit_rows(125, 135), 0) << "the sixth line waits until it fits";
  // At the end of the text its last line stands whole above the bottom.
  text.OnPenDown(At(50, 100, 0));
  text.OnPenMove(At(50, 100 - text.GetMaxOffset(), 10));
  // Seven lines make 168 pixels, so the largest offset is 168 - 130 = 38. The last line then
  // starts at 5 + 144 - 38 = 111 and ends at 135, which is why the rows below are counted from
  // 111.
  ASSERT_EQ(text.GetScrollOffset(), text.GetMaxOffset());
  EXPECT_GT(lit_rows(111, 133), 0);
}

class RadioListTest : public ScrollingControlsTest {
 protected:
  void SetUp() override {
    list_.Create(host_);
    list_.SetFont(24, platform::Font::kBold);
    ASSERT_EQ(list_.SetCheckImage(SkinFile(u"RadioCheck.png")), 0);
    ASSERT_EQ(list_.SetUncheckImage(SkinFile(u"RadioUnCheck.png")), 0);
    for (const char16_t* score : {u"0 分", u"1 分", u"2 分", u"3 分", u"4 分", u"5 分", u"6"}) {
      list_.AddItem(score);
    }
  }

  void Tap(int x, int y) {
    list_.OnPenDown(At(x, y, 0));
    list_.OnPenUp(At(x, y, 10));
  }

  // Reads the mark of each item separately from GetSelected(), so a choice that stayed checked
  // after another was chosen would be noticed.
  std::vector<bool> Checks() {
    std::vector<bool> checks;
    for (std::size_t i = 0; i < list_.GetCount(); ++i) checks.push_back(list_.item(i).IsChecked());
    return checks;
  }

  Recorded<CRadioList> list_;
};

TEST_F(RadioListTest, ATapChoosesTheChoiceUnderThePen) {
  list_.SetRect({0, 0, 300, 200});
  // Choices are 100 by 50, so three fit in a row of 300 and seven need three rows: 3 * 50 = 150.
  EXPECT_EQ(list_.GetContentHeight(), 150);
  EXPECT_FALSE(list_.IsScrollable());
  EXPECT_EQ(list_.GetSelected(), -1);
  // (150, 75) is column 1 of row 1, so the index is 1 * 3 + 1 = 4. The later tap at (250, 120) is
  // column 2 of row 2, index 8, past the last choice, 6.
  Tap(150, 75);
  EXPECT_EQ(list_.GetSelected(), 4);
  EXPECT_EQ(Checks(), (std::vector<bool>{0, 0, 0, 0, 1, 0, 0}));
  Tap(250, 120);
  EXPECT_EQ(list_.GetSelected(), 4) << "no choice there";
  EXPECT_EQ(Checks(), (std::vector<bool>{0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(RadioListTest, DraggingAScrollableListChoosesNothing) {
  list_.SetRect({0, 0, 300, 100});
  ASSERT_TRUE(list_.IsScrollable());
  // Chooses the first item before the drag, so that a drag taken for a tap would show as a changed
  // selection.
  Tap(50, 25);
  EXPECT_EQ(list_.GetSelected(), 0);
  list_.OnPenDown(At(150, 80, 0));
  list_.OnPenMove(At(150, 60, 100));
  list_.OnPenUp(At(150, 60, 200));
  ASSERT_TRUE(Eventually([&] { return !list_.IsFlinging(); }));
  EXPECT_EQ(list_.GetSelected(), 0);
  EXPECT_EQ(Checks(), (std::vector<bool>{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RadioListTest, AListPulledPastItsTopIsBackAfterOneStep) {
  list_.SetRect({0, 0, 300, 100});
  list_.OnPenDown(At(150, 50, 0));
  list_.OnPenMove(At(150, 60, 100));
  list_.OnPenUp(At(150, 60, 200));
  ASSERT_TRUE(Eventually([&] { return !list_.IsFlinging(); }));
  // A pull of 10 is undone in a single step, as in the text view and unlike the scrolling text.
  EXPECT_EQ(list_.offsets, (std::vector<int>{-10, 0}));
  EXPECT_EQ(list_.item(0).GetRect().top, 0);
}

// Uses the plain fixture, because RadioListTest loads both pictures in SetUp. The choice keeps its
// 100 by 50 cell and can be tapped without them.
TEST_F(ScrollingControlsTest, ARadioListWithoutPicturesShowsItsTexts) {
  CRadioList list;
  list.Create(host_);
  EXPECT_EQ(list.SetCheckImage(SkinFile(u"Missing.png")), -1);
  list.AddItem(u"音乐");
  list.SetRect({0, 0, 300, 100});
  host_.controls = {&list};
  list.OnPenDown(At(10, 25));
  list.OnPenUp(At(10, 25));
  EXPECT_EQ(list.GetSelected(), 0);
  EXPECT_EQ(list.item(0).GetRect(), (Rect{0, 0, 100, 50}));
  EXPECT_EQ(host_.Paint().PixelAt({299, 99}), platform::kBlack) << "no background: black";
}

}  // namespace
}  // namespace vemla
