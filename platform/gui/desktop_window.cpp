/*
 * Turns Qt's events into queued calls on the window stack, and shows the stack's frame. The event
 * handlers append work to one queue, and TakeInput hands it out one piece at a time, oldest first.
 * Poll presents the current frame, then lets Qt deliver events, sleeping if there is nothing to
 * do. The object registers itself for Get and as the input source, so it must exist before either
 * is used.
 */
#include "platform/gui/desktop_window.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

DesktopWindow* the_window = nullptr;

}  // namespace

DesktopWindow& DesktopWindow::Get() { return *the_window; }

// The application object must exist already, or there is no dispatcher to refer to.
DesktopWindow::DesktopWindow() : dispatcher_(*QAbstractEventDispatcher::instance()) {
  the_window = this;
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  alarm_.setSingleShot(true);
  alarm_.setTimerType(Qt::PreciseTimer);
  InputSource::Install(this);
}

DesktopWindow::~DesktopWindow() {
  InputSource::Install(nullptr);
  the_window = nullptr;
}

void DesktopWindow::Present() {
  if (!stack_.TopWindow()) return;
  // This merely schedules a repaint of the changed part; paintEvent runs once Qt processes events.
  if (const Rect painted = stack_.Paint(); !painted.empty()) update(ToQt(painted));
  if (const Window* dialog = stack_.ActiveDialog(); dialog && !dialog->title().empty()) {
    setWindowTitle(ToQt(dialog->title()));
  }
  // A fixed size sets the minimum and maximum alike, so comparing the minimum is enough.
  if (minimumSize() != ToQt(stack_.size())) setFixedSize(ToQt(stack_.size()));
  if (isHidden()) show();
}

void DesktopWindow::RequestQuit() {
  input_.push_back([this] { stack_.RequestQuit(); });
}

bool DesktopWindow::TakeKey(const QKeyEvent& event) {
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  if (!enter && event.key() != Qt::Key_Escape) return false;
  // Repeats of a held key are swallowed but still reported as taken: the key acts once, and the
  // edit box doesn't see the repeats either.
  if (!event.isAutoRepeat()) {
    input_.push_back([this, enter] { stack_.PressKey(enter ? Key::Enter : Key::Escape); });
  }
  return true;
}

void DesktopWindow::Poll(std::optional<Clock::time_point> wait_until) {
  Present();
  const auto now = Clock::now();
  // With input queued or the deadline reached, sleeping would delay work that is already due, so
  // this just delivers what has arrived.
  if (input_pending() || (wait_until && *wait_until <= now)) {
    QCoreApplication::processEvents();
    return;
  }
  // Rounded up: 0.4 ms becomes 1 ms, where 0 would wake the loop before the deadline and make it
  // spin. Nothing is connected to the alarm; its firing is enough to end the wait.
  if (wait_until) alarm_.start(std::chrono::ceil<std::chrono::milliseconds>(*wait_until - now));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  alarm_.stop();
}

Work DesktopWindow::TakeInput() {
  // An empty Work tells the caller that nothing is queued.
  if (input_.empty()) return {};
  Work oldest = std::move(input_.front());
  input_.pop_front();
  return oldest;
}

// Uses the dispatcher kept by the constructor, because instance() answers for the calling thread.
// Qt allows wakeUp from other threads.
void DesktopWindow::Interrupt() { dispatcher_.wakeUp(); }

bool DesktopWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click instead of a press. Without
    // this case that tap would have a pen-up but no pen-down.
    case QEvent::MouseButtonDblClick:
      QueuePen(&WindowStack::PenDown, static_cast<QMouseEvent&>(*event));
      return true;
    case QEvent::MouseMove:
      QueuePen(&WindowStack::PenMove, static_cast<QMouseEvent&>(*event));
      return true;
    case QEvent::MouseButtonRelease:
      QueuePen(&WindowStack::PenUp, static_cast<QMouseEvent&>(*event));
      return true;
    case QEvent::KeyPress: return TakeKey(static_cast<QKeyEvent&>(*event));
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      input_.push_back([this, focused = event->type() == QEvent::WindowActivate] {
        stack_.SetFocused(focused);
      });
      break;
    case QEvent::Close:
      // The window stays until the dialogs have shut down in order.
      event->ignore();
      RequestQuit();
      return true;
    default: break;
  }
  return QWidget::event(event);
}

void DesktopWindow::paintEvent(QPaintEvent* event) {
  QPainter(this).drawImage(event->rect(), QtBridge::Pixels(stack_.frame()), event->rect());
}

void DesktopWindow::QueuePen(void (WindowStack::*handler)(const PenEvent&),
                             const QMouseEvent& event) {
  // A move reports no button of its own, so the test for the left button applies to the other
  // events.
  if (event.button() != Qt::LeftButton && event.type() != QEvent::MouseMove) return;
  const QPoint point = event.position().toPoint();
  // Copies what is needed, since the Qt event is gone by the time the queued work runs.
  const PenEvent pen{{point.x(), point.y()}, std::chrono::milliseconds(event.timestamp())};
  input_.push_back([this, handler, pen] { (stack_.*handler)(pen); });
}

}  // namespace platform
