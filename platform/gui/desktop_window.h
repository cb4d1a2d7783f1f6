// The one window of the desktop: it shows the window stack's frame and queues the user's input.
// The input is handled later, by our loop, so no dialog ever runs inside one of Qt's handlers.
#pragma once

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "platform/core/message_loop.h"
#include "platform/gui/window_stack.h"

namespace platform {

class DesktopWindow : public QWidget, private InputSource {
 public:
  static DesktopWindow& Get();

  DesktopWindow();
  ~DesktopWindow() override;

  /// Brings the desktop's picture, size and title up to date.
  void Present();
  void RequestQuit();
  /// Queues Enter and Escape, and tells whether the key was one of them.
  bool TakeKey(const QKeyEvent& event);
  bool input_pending() const { return !input_.empty(); }

 private:
  void Poll(std::optional<Clock::time_point> wait_until) override;
  Work TakeInput() override;
  void Interrupt() override;

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  void QueuePen(void (WindowStack::*handler)(const PenEvent&), const QMouseEvent& event);

  WindowStack stack_;
  std::deque<Work> input_;
  QTimer alarm_;
  QAbstractEventDispatcher& dispatcher_;
};

}  // namespace platform
