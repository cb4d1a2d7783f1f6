// The real program against the demo service, driven by pen events as a user would. The user's part
// is best a list of steps, each waiting for what the screen must show before it acts: a step never
// waits inside a handler, so the popups that the program opens run as they would for a user. A
// part that is one function (Run(user)) waits with Eventually, which can't see past a popup that
// opens meanwhile: the popup's own loop runs above the wait until the popup ends.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/screens/main_dialog.h"
#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/popup_host.h"
#include "demo/service.h"
#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"
#include "platform/gui/screen.h"
#include "tests/support/headless_screen.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla::journeys {

using platform::Point;
using testing_support::Eventually;

class ShellJourney : public ::testing::Test {
 protected:
  using Ready = std::function<bool()>;
  using Act = std::function<void()>;

  static constexpr auto kStepLimit = std::chrono::seconds(60);

  /// The service at its address, or none at all: then the address leads nowhere.
  explicit ShellJourney(bool with_service = true) {
    if (with_service) service_ = std::make_unique<demo::Service>();
    setenv("VEMLA_API_HOST", service_ ? service_->Host().c_str() : "127.0.0.1:9", 1);
  }
  ~ShellJourney() override { unsetenv("VEMLA_API_HOST"); }

  /// Once `ready` holds and the input so far has been served, `act` runs.
  void Step(
      std::string what, Ready ready, Act act = [] {}) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  }
  void WhenPage(PageType type, Act act) {
    Step(
        "page " + std::to_string(static_cast<int>(type)),
        [this, type] { return CurrentPage() == type && !platform::Screen::wait_cursor(); },
        std::move(act));
  }
  /// Acts on the text of the message popup that is up.
  void WhenMessage(std::function<void(std::u16string)> act) {
    Step(
        "a message", [] { return ShownMessage() != nullptr; },
        [act = std::move(act)] { act(ShownMessage()->text().value_or(u"")); });
  }
  void Then(Act act) {
    Step(
        "input served", [] { return true; }, std::move(act));
  }

  /// Runs the client and the steps; the answer is how the client ended. All steps must have run.
  int Run() {
    platform::Timer ticks;
    auto deadline = platform::Clock::now() + kStepLimit;
    ticks.Start(std::chrono::milliseconds(10), [&] {
      if (steps_.empty() || platform::robot::InputPending()) return;
      if (steps_.front().ready()) {
        const auto step = std::move(steps_.front());
        steps_.pop_front();
        deadline = platform::Clock::now() + kStepLimit;
        step.act();
      } else if (platform::Clock::now() > deadline) {
        ADD_FAILURE() << "never came: " << steps_.front().what;
        steps_.clear();
        platform::robot::CloseDesktopWindow();
      }
    });
    const int ended = dialog_.RunModal();
    EXPECT_TRUE(steps_.empty()) << "left: " << steps_.front().what;
    return ended;
  }

  /// Runs the client with the user's part as one function.
  int Run(const platform::Work& user) {
    platform::PostToUiThread(user);
    return dialog_.RunModal();
  }
  static void Settle() {
    EXPECT_TRUE(Eventually([] { return !platform::robot::InputPending(); }));
  }
  [[nodiscard]] bool AwaitPage(PageType type) {
    return Eventually([&] { return CurrentPage() == type && !platform::Screen::wait_cursor(); });
  }

  PageType CurrentPage() const { return dialog_.page() ? dialog_.page()->type() : PageType::None; }

  static const CMessagePopup* ShownMessage() {
    const auto* host = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
    return host ? dynamic_cast<const CMessagePopup*>(&host->panel()) : nullptr;
  }
  /// The close button of the popup on screen.
  static void ClosePopup();

  /// In the dialog's coordinates.
  static void Tap(Point point) {
    platform::robot::Tap({point.x, point.y + platform::kTitleBarHeight});
  }
  static void Shoot(const std::string& name) {
    const auto file = std::filesystem::path(::testing::TempDir()) / ("journey_" + name + ".png");
    EXPECT_TRUE(platform::robot::Screenshot().SavePng(file));
  }

  testing_support::ScratchHome home_;
  std::unique_ptr<demo::Service> service_;
  testing_support::HeadlessScreen screen_;
  CMainDlg dialog_;

 private:
  struct Pending {
    std::string what;
    Ready ready;
    Act act;
  };
  std::deque<Pending> steps_;
};

}  // namespace vemla::journeys
