// A window to open the shell's dialogs over, and the robot's hand to answer them.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"
#include "platform/gui/screen.h"
#include "platform/gui/window.h"
#include "tests/support/headless_screen.h"
#include "tests/support/messages.h"

namespace vemla::testing {

/// Paints one colour and runs a script once it is open.
class Backdrop : public platform::Window {
 public:
  static constexpr platform::Color kColor = platform::Rgb(0xC08040);

  void Run(platform::Work script) {
    script_ = std::move(script);
    RunModal();
  }

 private:
  void OnOpen() override {
    platform::PostToUiThread([this] {
      script_();
      EndModal(0);
    });
  }
  void OnPaint(platform::Canvas& canvas) override { canvas.Fill(ClientRect(), kColor); }

  platform::Work script_;
};

/// Once the input so far has been served.
inline void Settle() {
  ASSERT_TRUE(testing_support::Eventually([] { return !platform::robot::InputPending(); }));
}

/// Runs the user's part while the dialog that `open` shows is up: the part is served first.
template <class Open>
auto WhileOpen(platform::Work user, Open open) {
  platform::PostToUiThread(std::move(user));
  return open();
}

/// Screen coordinates of a point in a dialog that lies below the title bar.
inline platform::Point OnScreen(platform::Point point) {
  return {point.x, point.y + platform::kTitleBarHeight};
}

/// The dialogs' client area, below the title bar.
inline constexpr platform::Rect kClientArea = {0, 0, 480, 748};

/// Where a popup's frame picture lies in the client area.
inline platform::Rect PopupFrame(std::u16string_view picture) {
  return kClientArea.Centered(LoadPicture(SkinFile(picture)).size());
}

/// The middle of a menu's button in the client area, by its place in the menu.
inline platform::Point MenuButton(PopupType type, std::size_t index) {
  const MenuDescription& menu = *FindMenu(static_cast<int>(type));
  const auto places = ArrangeButtons(menu.arrangement, menu.buttons.size(), PopupFrame(menu.frame));
  return places[index].center();
}

/// The panel of the popup that is up, or null.
inline const CPopupPanel* ShownPanel() {
  const auto* host = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
  return host ? &host->panel() : nullptr;
}

inline bool Showing(PopupType type) {
  const CPopupPanel* panel = ShownPanel();
  return panel && panel->GetId() == static_cast<int>(type);
}

/// Notes every message that comes up and closes it, as a user would.
class MessageDismisser {
 public:
  MessageDismisser() {
    ticks_.Start(std::chrono::milliseconds(10), [this] {
      const auto* host = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
      const auto* popup = host ? dynamic_cast<const CMessagePopup*>(&host->panel()) : nullptr;
      // A popup that was tapped has ended, and goes once the loop returns to its show function.
      if (!popup || host->ended() || platform::robot::InputPending()) return;
      shown += popup->text().value_or(u"");
      const platform::Rect frame = PopupFrame(kFrame);
      platform::robot::Tap(OnScreen({frame.right - 10, frame.top + 10}));
    });
  }

  /// What the messages said since the last Take.
  std::u16string Take() { return std::exchange(shown, {}); }

  std::u16string shown;

 private:
  platform::Timer ticks_;
};

}  // namespace vemla::testing
