// The device's screen, which is one window of the desktop.
#pragma once

#include <memory>

#include "platform/core/geometry.h"
#include "platform/gui/image.h"

namespace platform {

class Window;

enum class Orientation { Upright, Turned };

/// The program makes one, on the UI thread, before it uses any window, canvas or font.
class Screen {
 public:
  /// Whether there is a display, or a setting that does without one.
  static bool Available();

  Screen();
  Screen(const Screen&) = delete;
  ~Screen();

  static Size size();
  static void SetOrientation(Orientation orientation);
  static void SetIcon(const Image& icon);
  static void SetWaitCursor(bool waiting);
  static bool wait_cursor();
  static void BringToFront();

  /// The dialog that has the input. Null when there is none.
  static Window* ActiveDialog();

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace platform
