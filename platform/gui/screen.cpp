/*
 * Holds Qt's application object, the desktop window and the quit signals for as long as a Screen
 * lives. The constructor builds them as one session, while the static methods act on the
 * application, the window or the window stack. A signal goes through a file descriptor, so that
 * the quit is requested from the event loop and not inside the handler.
 */
#include "platform/gui/screen.h"

#include <sys/eventfd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "platform/core/file.h"
#include "platform/gui/desktop_window.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

/// Makes SIGINT and SIGTERM act like the desktop's close button. A second one ends the process.
class QuitSignals {
 public:
  explicit QuitSignals(DesktopWindow& window) {
    signalled_number_ = signalled_.number();
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this, &window] {
      // The eventfd is not read, so it stays readable: left enabled, the notifier would fire again
      // on each turn of the loop.
      notifier_.setEnabled(false);
      window.RequestQuit();
    });
    Handle([](int) {
      // The write may change errno, which the interrupted code may be about to read.
      const int interrupted_errno = errno;
      eventfd_write(signalled_number_, 1);
      errno = interrupted_errno;
    });
  }
  // Runs before the members are destroyed, so the handler is gone by the time its descriptor
  // closes.
  ~QuitSignals() { Handle(SIG_DFL); }

 private:
  static void Handle(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    // SA_RESETHAND puts back the default action for that signal as the handler starts; SA_RESTART
    // resumes interrupted system calls.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int number : {SIGINT, SIGTERM}) sigaction(number, &action, nullptr);
  }

  static inline volatile std::sig_atomic_t signalled_number_ = -1;
  Descriptor signalled_{eventfd(0, EFD_CLOEXEC)};
  QSocketNotifier notifier_{signalled_.number(), QSocketNotifier::Read};
};

}  // namespace

// The order of the members matters: QApplication keeps referring to the arguments, and a widget
// may exist only while the application does. Destruction runs the other way.
struct Screen::Session {
  int argument_count = 1;
  char* arguments[2] = {program_invocation_short_name, nullptr};
  QApplication application{argument_count, arguments};
  DesktopWindow window;
  QuitSignals quit_signals{window};
};

bool Screen::Available() {
  return std::ranges::any_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                             [](const char* name) { return !qEnvironmentVariableIsEmpty(name); });
}

Screen::Screen() : session_(std::make_unique<Session>()) {}
Screen::~Screen() = default;

Size Screen::size() { return WindowStack::Get().size(); }

void Screen::SetOrientation(Orientation orientation) {
  constexpr Size kTurnedScreen = {kUprightScreen.height, kUprightScreen.width};
  WindowStack::Get().Resize(orientation == Orientation::Upright ? kUprightScreen : kTurnedScreen);
}

void Screen::SetIcon(const Image& icon) {
  QApplication::setWindowIcon(QPixmap::fromImage(QtBridge::Pixels(icon)));
}

void Screen::SetWaitCursor(bool waiting) {
  DesktopWindow::Get().setCursor(waiting ? Qt::BusyCursor : Qt::ArrowCursor);
}

bool Screen::wait_cursor() { return DesktopWindow::Get().cursor().shape() == Qt::BusyCursor; }

void Screen::BringToFront() {
  DesktopWindow& window = DesktopWindow::Get();
  // Clears only the minimized bit, so a maximized window comes back maximized.
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
}

Window* Screen::ActiveDialog() { return WindowStack::Get().ActiveDialog(); }

}  // namespace platform
