#include "client/screens/input_dialog.h"

#include <gtest/gtest.h>

#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/popup_host.h"
#include "platform/core/paths.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/client/screens/steps.h"

namespace vemla {
namespace {

using platform::Key;
using platform::robot::Press;
using platform::robot::Type;

/// The soft keys lie in the bar at the bottom of the screen: "确定" left, "取消" right.
constexpr platform::Point kConfirmKey = {120, 774};
constexpr platform::Point kCancelKey = {360, 774};

const CMessagePopup* ShownMessage() {
  const auto* host = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
  return host ? dynamic_cast<const CMessagePopup*>(&host->panel()) : nullptr;
}

class InputDialogTest : public ::testing::Test {
 protected:
  struct Entry {
    int result;
    platform::OptionalText text;
  };

  Entry RunDialog(platform::OptionalText text, EditStyle style, ValidationKind kind,
                  platform::OptionalText reference = std::nullopt) {
    const int result = steps_.While([&] { return RunInputDialog(text, style, kind, reference); });
    return {result, text};
  }

  testing_support::HeadlessScreen screen_;
  testing::Steps steps_;
};

TEST_F(InputDialogTest, EnterConfirmsTheTypedChineseTheSoftKeysConfirmOrCancelAndBackDoesNothing) {
  steps_.Then([] {
    Type(u"栗舟 视频");
    Press(Key::Enter);
  });
  EXPECT_EQ(RunDialog(u"旧", EditStyle::PlainText, ValidationKind::SearchKeyword).text,
            u"栗舟 视频");

  steps_.Then([] { platform::robot::Tap(kConfirmKey); });
  const Entry empty = RunDialog(std::nullopt, EditStyle::PlainText, ValidationKind::None);
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.text, std::nullopt);

  steps_.Then([] {
    Type(u"changed");
    platform::robot::Tap(kCancelKey);
  });
  const Entry cancelled = RunDialog(u"kept", EditStyle::PlainText, ValidationKind::None);
  EXPECT_EQ(cancelled.result, -1);
  EXPECT_EQ(cancelled.text, std::nullopt);

  // The Back key does nothing: what was typed stays, to be confirmed.
  steps_.Then([] {
    Type(u"测试");
    Press(Key::Escape);
    platform::robot::Tap(kConfirmKey);
  });
  const Entry kept = RunDialog(std::nullopt, EditStyle::PlainText, ValidationKind::None);
  EXPECT_EQ(kept.result, 0);
  EXPECT_EQ(kept.text, u"测试");
}

TEST_F(InputDialogTest, DigitsOnlyTakeDigits) {
  steps_.Then([] {
    Type(u"138x");
    Press(Key::Enter);
  });
  EXPECT_EQ(RunDialog(std::nullopt, EditStyle::Digits, ValidationKind::None).text, std::nullopt);
  steps_.Then([] {
    Type(u"13800138000");
    Press(Key::Enter);
  });
  EXPECT_EQ(RunDialog(std::nullopt, EditStyle::Digits, ValidationKind::MobileNumber).text,
            u"13800138000");
}

TEST_F(InputDialogTest, ARefusedEntryStaysToBeCorrected) {
  std::u16string refusal;
  std::u16string kept;
  std::u16string shown;
  steps_.Then([] {
    Type(u"abc");
    Press(Key::Enter);
  });
  steps_.Step(
      "the refusal", [] { return ShownMessage() != nullptr; },
      [&] {
        refusal = ShownMessage()->text().value_or(u"");
        const platform::Rect frame = platform::Rect{0, 0, 480, 748}.Centered(
            platform::Image::Load(platform::InstallFolder() / "SKIN" / "FinderBk.png").size());
        platform::robot::Tap(testing::OnScreen({frame.right - 10, frame.top + 10}));
      });
  steps_.Step(
      "the dialog again", [] { return ShownMessage() == nullptr; },
      [&] {
        const auto* dialog = dynamic_cast<const CInputDlg*>(platform::Screen::ActiveDialog());
        ASSERT_NE(dialog, nullptr);
        kept = dialog->box().text();
        shown = dialog->box().shown();
        Type(u"abcd");
        Press(Key::Enter);
      });
  const Entry entry = RunDialog(std::nullopt, EditStyle::Password, ValidationKind::Password);
  EXPECT_EQ(refusal, u"密码长度要在4-12之间");
  // The refused password stays in the box, and shows only as masks of its length.
  EXPECT_EQ(kept, u"abc");
  EXPECT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown.find_first_of(u"abc"), std::u16string::npos);
  EXPECT_EQ(entry.result, 0);
  EXPECT_EQ(entry.text, u"abcd");
}

}  // namespace
}  // namespace vemla
