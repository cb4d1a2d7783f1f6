/*
 * Checks the label, the caption, the edit box and the text panel by what they paint, the text they
 * hold and what a tap on them does. A tap on the edit box hands its text and settings to the fake
 * shell as a dialog call; the answer prepared in shell_.answer then decides whether the text is
 * kept, replaced or emptied. A tap on the text panel sends its id to the host instead. The edit
 * box scrolls sideways under a drag, which must not count as a tap.
 */
#include <gtest/gtest.h>

#include "client/ui/skin_edit.h"
#include "client/ui/skin_label.h"
#include "client/ui/tappable_text.h"
#include "client/ui/ui_messages.h"
#include "tests/client/ui/fake_shell.h"
#include "tests/client/ui/host_window.h"

namespace vemla {
namespace {

using platform::Image;
using platform::OptionalText;
using platform::Rgb;
using testing::At;
using testing::FakeShell;
using testing::HostWindow;

class TextControlsTest : public ::testing::Test {
 protected:
  /// Whether any pixel of the area has the colour.
  static bool Shows(const Image& image, const Rect& area, Color color) {
    // Right and bottom are exclusive, and the match is exact, so blended pixels at the edge of a
    // glyph do not count.
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (image.PixelAt({x, y}) == color) return true;
      }
    }
    return false;
  }

  testing_support::HeadlessScreen screen_;
  HostWindow host_;
  FakeShell shell_;
};

TEST_F(TextControlsTest, ALabelShowsOnlyItsLatestText) {
  CSkinLabel label;
  label.Create(host_);
  label.SetFont(22, platform::Font::kBold);
  label.SetRect({0, 0, 200, 40});
  host_.controls = {&label};
  ASSERT_EQ(label.SetText(u"一二三四五六七八"), 0);
  const Image long_text = host_.Paint();
  // A missing text is refused with -1 and the shown text stays, so null does not clear a label.
  EXPECT_EQ(label.SetText(std::nullopt), -1);
  EXPECT_EQ(host_.Paint(), long_text) << "none changes nothing";

  label.SetText(u"一");
  const Image short_text = host_.Paint();
  // The eight characters of 22 pixels nearly fill the 200-pixel label and reach well into its left
  // 80 columns. One centred character takes about 89 to 111, so white further left could only be
  // left over from the old text.
  EXPECT_FALSE(Shows(short_text, {0, 0, 80, 40}, platform::kWhite)) << "no trace of the old text";
  EXPECT_TRUE(Shows(short_text, {80, 0, 120, 40}, platform::kWhite)) << "centred";
}

TEST_F(TextControlsTest, ACaptionIsOutlinedAndNothingWithoutText) {
  CCaption caption;
  caption.SetFont(32, platform::Font::kHeavy);
  caption.SetRect({0, 0, 200, 62});
  host_.controls = {&caption};
  EXPECT_FALSE(Shows(host_.Paint(), caption.GetRect(), platform::kWhite));
  caption.SetText(u"频道");
  const Image shown = host_.Paint();
  // Both colours must be found: kTextColor for the letters and white for their outline. The paint
  // before the text was set has no white, so the white comes from the text.
  EXPECT_TRUE(Shows(shown, caption.GetRect(), CCaption::kTextColor));
  EXPECT_TRUE(Shows(shown, caption.GetRect(), platform::kWhite));
}

class EditTest : public TextControlsTest {
 protected:
  void SetUp() override {
    edit_.Create(host_);
    edit_.SetFont(22, platform::Font::kBold);
    edit_.SetRect({10, 10, 110, 50});
    host_.controls = {&edit_};
  }

  void Tap(int x = 50) {
    // y 30 is the middle of the box, which spans 10 to 50, and the pen is lifted where it went
    // down, so this is a tap and not a drag.
    edit_.OnPenDown(At(x, 30, 0));
    edit_.OnPenUp(At(x, 30, 50));
  }

  CSkinEdit edit_;
};

TEST_F(EditTest, APasswordShowsAsAsterisks) {
  edit_.SetInputKind(InputKind::Password);
  edit_.SetText(u"abc");
  EXPECT_EQ(edit_.GetText(), u"abc");
  // An ordinary box with the same font, rectangle and the text *** gives the picture to compare
  // with. The password box must match it pixel for pixel, while GetText() still returns the real
  // characters.
  CSkinEdit plain;
  plain.Create(host_);
  plain.SetFont(22, platform::Font::kBold);
  plain.SetRect(edit_.GetRect());
  plain.SetText(u"***");
  host_.controls = {&plain};
  const Image asterisks = host_.Paint();
  host_.controls = {&edit_};
  EXPECT_EQ(host_.Paint(), asterisks);
  // Of a pasted password only the first line goes in, and only it is masked.
  edit_.SetText(u"abc\ndef");
  // Three asterisks again and not seven: the text is cut at the line break before it is masked.
  EXPECT_EQ(edit_.GetText(), u"abc");
  EXPECT_EQ(host_.Paint(), asterisks);
}

TEST_F(EditTest, AnEmptyBoxShowsItsHintOrOnlyItsFrame) {
  const Image bare = host_.Paint();
  // The left edge of the box is x 10, so this pixel lies on the frame; the area searched for the
  // hint starts 5 pixels further in.
  EXPECT_EQ(bare.PixelAt({10, 30}), CSkinEdit::kFrameColor);
  EXPECT_FALSE(Shows(bare, {15, 15, 105, 45}, CSkinEdit::kHintColor));
  edit_.SetHint(u"请输入");
  EXPECT_TRUE(Shows(host_.Paint(), {15, 15, 105, 45}, CSkinEdit::kHintColor));
}

TEST_F(EditTest, ATapEditsTheTextThroughTheDialog) {
  edit_.SetText(u"old");
  edit_.SetInputKind(InputKind::Digits);
  edit_.SetValidationKind(ValidationKind::MobileNumber);
  edit_.SetPrompt(u"first");
  Tap();
  ASSERT_EQ(shell_.calls.size(), 1u);
  // Each setting must reach the dialog: the input kind as its style, the validation kind
  // unchanged, and the prompt as the comparison text.
  EXPECT_EQ(shell_.calls[0].text, u"old");
  EXPECT_EQ(shell_.calls[0].style, EditStyle::Digits);
  EXPECT_EQ(shell_.calls[0].kind, ValidationKind::MobileNumber);
  EXPECT_EQ(shell_.calls[0].comparison, u"first");
  EXPECT_EQ(edit_.GetText(), u"old") << "Cancel keeps the text";

  shell_.answer = FakeShell::Confirm(u"13800000000");
  Tap();
  EXPECT_EQ(edit_.GetText(), u"13800000000");
  shell_.answer = FakeShell::Confirm(std::nullopt);
  Tap();
  EXPECT_EQ(edit_.GetText(), std::nullopt) << "an emptied entry empties the box";
}

TEST_F(EditTest, APastedTextEntersUpToItsFirstLineBreak) {
  // A line feed, a carriage return with line feed and the paragraph separator U+2029 all end the
  // entry, while a tab does not. The emoji just before a break is two UTF-16 units and must come
  // through whole.
  const std::pair<std::u16string, std::u16string> pastes[] = {
      {u"粘贴的关键字😀\n第二行\t制表", u"粘贴的关键字😀"},
      {u"一行\r\n二行", u"一行"},
      {u"一行\u2029二行", u"一行"},
      {u"\n二行", u""},
      {u"制\t表", u"制\t表"},
  };
  for (const auto& [pasted, taken] : pastes) {
    shell_.answer = FakeShell::Confirm(pasted);
    Tap();
    EXPECT_EQ(edit_.GetText(), taken);
  }
}

TEST_F(EditTest, ReadOnlyAndDisabledBoxesOpenNothing) {
  edit_.SetReadOnly(true);
  EXPECT_EQ(host_.Paint().PixelAt({60, 30}), CSkinEdit::kReadOnlyBackground);
  Tap();
  // Read-only is switched off first, so that the next tap tests the disabled state alone.
  edit_.SetReadOnly(false);
  edit_.SetState(ElementState::Disabled);
  Tap();
  edit_.OnPenUp(At(50, 30));  // a pen up without a pen down on the box
  EXPECT_TRUE(shell_.calls.empty());
}

TEST_F(EditTest, AWideTextScrollsSidewaysAndADragOpensNothing) {
  edit_.SetText(u"一二三四五六七八九十");
  ASSERT_TRUE(edit_.IsScrollable());
  edit_.OnPenDown(At(100, 30, 0));
  edit_.OnPenMove(At(98, 30, 10));
  edit_.OnPenMove(At(90, 30, 20));
  // The offset is measured from the pen down, 100 - 90 = 10, so the first small move of 2 pixels
  // is not lost.
  EXPECT_EQ(edit_.GetScrollOffset(), 10);
  edit_.OnPenMove(At(150, 30, 30));
  EXPECT_EQ(edit_.GetScrollOffset(), 10) << "leaving the box ends the gesture";
  // The pen is back inside the box, but the gesture ended at x 150, beyond the right edge 110.
  // Only a new pen down can scroll again.
  edit_.OnPenMove(At(60, 30, 40));
  EXPECT_EQ(edit_.GetScrollOffset(), 10);
  edit_.OnPenUp(At(60, 30, 50));
  EXPECT_TRUE(shell_.calls.empty()) << "the gesture ended, so the pen up opens nothing";

  edit_.OnPenDown(At(15, 30, 100));
  edit_.OnPenMove(At(105, 30, 110));
  // A drag of 90 to the right from offset 10 would give -80. The box stops at 0 and, unlike the
  // scrolling texts, cannot be pulled past its ends.
  EXPECT_EQ(edit_.GetScrollOffset(), 0) << "held at the start";
  edit_.OnPenUp(At(105, 30, 130));
  EXPECT_TRUE(shell_.calls.empty());

  const std::u16string six = u"一二三四五六";
  edit_.SetText(six);
  edit_.OnPenDown(At(105, 30, 200));
  edit_.OnPenMove(At(15, 30, 210));
  const platform::Font font{.height = 22, .weight = platform::Font::kBold};
  // The text area is 90 wide, the box's 100 less 5 on each side. Six characters of about 22 pixels
  // exceed it by some 42, less than the 90 dragged, so the offset stops at the end of the text.
  // The width is measured, since it depends on the font.
  EXPECT_EQ(edit_.GetScrollOffset(), font.Width(six) - 90) << "held at the end";

  CSkinEdit narrow;
  narrow.Create(host_);
  narrow.SetRect({0, 0, 200, 40});
  narrow.SetText(u"ab");
  EXPECT_FALSE(narrow.IsScrollable());
}

TEST_F(EditTest, TheBoxMayBeGoneWhenTheDialogReturns) {
  // Released meanwhile, as the page that a handler replaced: the entry no longer goes in, and
  // the box is not drawn again.
  struct Counted : CSkinEdit {
    void Redraw() override {
      ++redraws;
      CSkinEdit::Redraw();
    }
    int redraws = 0;
  } released;
  released.Create(host_);
  released.SetRect({10, 10, 110, 50});
  released.SetText(u"old");
  // Runs inside OnPenUp, in place of the open dialog. Returning 0 with a text counts as a
  // confirmed entry, which the released box must ignore.
  shell_.answer = [&](OptionalText& text) {
    released.Release();
    text = u"new";
    return 0;
  };
  released.OnPenDown(At(50, 30));
  released.OnPenUp(At(50, 30));
  ASSERT_EQ(shell_.calls.size(), 1u);
  EXPECT_NE(released.GetText(), u"new");
  EXPECT_EQ(released.redraws, 0);

  // Destroyed meanwhile: the box touches nothing of itself, which AddressSanitizer would see.
  auto destroyed = std::make_unique<CSkinEdit>();
  destroyed->Create(host_);
  destroyed->SetRect({10, 10, 110, 50});
  shell_.answer = [&](OptionalText& text) {
    destroyed.reset();
    text = u"new";
    return 0;
  };
  destroyed->OnPenDown(At(50, 30));
  // The handler resets the unique_ptr while OnPenUp is still running, so the call goes through a
  // plain pointer that is not used afterwards.
  CSkinEdit* const raw = destroyed.get();
  raw->OnPenUp(At(50, 30));
  EXPECT_EQ(shell_.calls.size(), 2u);
}

TEST_F(TextControlsTest, ATextPanelSendsItsIdForATapInside) {
  CTextPanel panel;
  panel.Create(host_);
  panel.SetId(3);
  panel.SetFont(24, platform::Font::kBold);
  panel.SetText(u"取消");
  panel.SetRect({0, 0, 100, 40});
  host_.controls = {&panel};
  const Image normal = host_.Paint();
  EXPECT_EQ(normal.PixelAt({2, 2}), CTappableText::kBackground);
  panel.OnPenDown(At(50, 20));
  EXPECT_TRUE(Shows(host_.Paint(), panel.GetRect(), CTappableText::kPressedTextColor));
  // Lifting the pen outside ends the press: the panel must look exactly as before and send
  // nothing.
  panel.OnPenUp(At(500, 20));
  EXPECT_EQ(host_.Paint(), normal);
  EXPECT_TRUE(host_.messages.empty());

  panel.SetBkColor(platform::kBlack);
  panel.OnPenDown(At(50, 20));
  panel.OnPenUp(At(51, 21));
  // Counted without draining the queue, so the command must reach the host during OnPenUp, unlike
  // the skin button's posted one. The cancelled tap left no message, so this one is the first.
  ASSERT_EQ(host_.Count(WM_SKIN_COMMAND), 1);
  EXPECT_EQ(host_.messages[0].value, 3);
  EXPECT_EQ(host_.Paint().PixelAt({2, 2}), platform::kBlack);
}

}  // namespace
}  // namespace vemla
