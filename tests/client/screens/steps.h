// The user's part of a test as a list of steps, each waiting for what the screen must show before
// it acts. Steps run from a timer, in whatever loop is innermost, so a step never waits inside a
// handler: the popups that the program opens run as they would for a user.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"

namespace vemla::testing {

class Steps {
 public:
  using Ready = std::function<bool()>;
  using Act = std::function<void()>;

  static constexpr auto kStepLimit = std::chrono::seconds(60);

  /// Once `ready` holds and the input so far has been served, `act` runs.
  void Step(
      std::string what, Ready ready, Act act = [] {}) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act)});
  }
  void Then(Act act) {
    Step(
        "input served", [] { return true; }, std::move(act));
  }

  /// Runs the steps while `run` runs the dialog under test; a step that never comes closes the
  /// desktop window, which ends every dialog.
  template <class Run>
  auto While(Run run) {
    platform::Timer ticks;
    auto deadline = platform::Clock::now() + kStepLimit;
    ticks.Start(std::chrono::milliseconds(10), [&] {
      if (steps_.empty() || platform::robot::InputPending()) return;
      if (steps_.front().ready()) {
        const Pending step = std::move(steps_.front());
        steps_.pop_front();
        deadline = platform::Clock::now() + kStepLimit;
        step.act();
      } else if (platform::Clock::now() > deadline) {
        ADD_FAILURE() << "never came: " << steps_.front().what;
        steps_.clear();
        platform::robot::CloseDesktopWindow();
      }
    });
    const auto result = run();
    EXPECT_TRUE(steps_.empty()) << "left: " << steps_.front().what;
    steps_.clear();
    return result;
  }

 private:
  struct Pending {
    std::string what;
    Ready ready;
    Act act;
  };
  std::deque<Pending> steps_;
};

}  // namespace vemla::testing
