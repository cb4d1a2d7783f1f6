// The real screen, without a display.
#pragma once

#include <cstdlib>
#include <optional>

#include "platform/gui/screen.h"

namespace testing_support {

class HeadlessScreen {
 public:
  HeadlessScreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // That platform warns of every window-manager feature that it lacks.
    setenv("QT_LOGGING_RULES", "default.warning=false", 1);
    screen_.emplace();
  }

 private:
  std::optional<platform::Screen> screen_;
};

}  // namespace testing_support
