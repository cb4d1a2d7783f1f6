// A window for controls under test: it paints them over a plain ground and keeps what they send.
#pragma once

#include <functional>
#include <vector>

#include "client/ui/child_controls.h"
#include "client/ui/skin_ctrl.h"
#include "platform/gui/window.h"
#include "tests/support/headless_screen.h"

namespace vemla::testing {

class HostWindow : public platform::Window {
 public:
  static constexpr Color kGround = platform::Rgb(0x203040);

  /// Drawn in this order.
  std::vector<CSkinCtrl*> controls;
  std::vector<platform::Message> messages;
  std::function<void(const platform::Message&)> handler;
  /// What the pen reaches when the window is on the screen.
  ChildControls pen;

  /// What the window shows.
  platform::Image Paint(Size size = {480, 748}) {
    Canvas canvas(size, kGround);
    OnPaint(canvas);
    return canvas.ToImage();
  }

  int Count(platform::MessageId id) const {
    return static_cast<int>(std::ranges::count(messages, id, &platform::Message::id));
  }

 protected:
  void OnPaint(Canvas& canvas) override {
    canvas.Fill(canvas.visible(), kGround);
    for (CSkinCtrl* control : controls) control->Draw(canvas);
  }
  void OnPenDown(const PenEvent& event) override { pen.PenDown(event); }
  void OnPenMove(const PenEvent& event) override { pen.PenMove(event); }
  void OnPenUp(const PenEvent& event) override { pen.PenUp(event); }
  void OnMessage(const platform::Message& message) override {
    messages.push_back(message);
    if (handler) handler(message);
  }
};

inline PenEvent At(int x, int y, int milliseconds = 0) {
  return {{x, y}, std::chrono::milliseconds(milliseconds)};
}

}  // namespace vemla::testing
