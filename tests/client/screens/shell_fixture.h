// A window to open the shell's dialogs over, and the robot's hand to answer them.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"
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

}  // namespace vemla::testing
