/*
 * Plays the user by making Qt events and sending them straight to the desktop window or to the
 * widget that holds the keyboard. Sending returns after delivery, but pen events, Enter, Escape,
 * focus changes and closing are just queued by DesktopWindow, so dialogs react later, when the
 * loop takes the work. InputPending tells whether some is still waiting. The file dialog is a Qt
 * widget and is worked directly instead.
 */
#include "platform/gui/robot.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMouseEvent>

#include "platform/gui/desktop_window.h"
#include "platform/gui/qt_bridge.h"

namespace platform::robot {
namespace {

using std::chrono::milliseconds;

// A sent event bypasses Qt's own queue, so a loop asleep in Poll wouldn't notice the work it has
// added. The wake-up ends that sleep.
void Send(QEvent&& event, QWidget& receiver = DesktopWindow::Get()) {
  QApplication::sendEvent(&receiver, &event);
  WakeUiThread();
}

QWidget& KeyboardHolder() {
  // A shown edit box has the focus; without one the keys go to the desktop window itself.
  QWidget* const focused = DesktopWindow::Get().focusWidget();
  return focused ? *focused : DesktopWindow::Get();
}

void SendPen(QEvent::Type type, Point point, milliseconds after) {
  // A clock of its own, shared by all pen events and moved on by `after` alone, so the time
  // between events doesn't depend on how fast the caller runs.
  static milliseconds clock{};
  clock += after;
  QMouseEvent event(type, ToQt(point), DesktopWindow::Get().mapToGlobal(ToQt(point)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
  event.setTimestamp(clock.count());
  Send(std::move(event));
}

}  // namespace

void PenDown(Point point, milliseconds after) { SendPen(QEvent::MouseButtonPress, point, after); }
void PenMove(Point point, milliseconds after) { SendPen(QEvent::MouseMove, point, after); }
void PenUp(Point point, milliseconds after) { SendPen(QEvent::MouseButtonRelease, point, after); }

void Tap(Point point) {
  PenDown(point);
  PenUp(point);
}

void Drag(Point from, Point to, milliseconds duration) {
  constexpr int kSteps = 10;
  const Point way = to - from;
  PenDown(from);
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing makes the last step land exactly on `to`: for a way of 95 the
    // steps go 9, 19, 28 and so on up to 95. The time is divided first, so 205 ms gives ten moves
    // of 20 ms.
    PenMove(from + Point{way.x * step / kSteps, way.y * step / kSteps}, duration / kSteps);
  }
  PenUp(to, {});
}

void TapOkButton() { Tap(WindowStack::Get().title_bar().OkButtonRect().center()); }

void Press(Key key) {
  Send(QKeyEvent(QEvent::KeyPress, key == Key::Enter ? Qt::Key_Return : Qt::Key_Escape, {}),
       KeyboardHolder());
}

void Type(std::u16string_view text) {
  // Selects what is there and deletes it, so the new text replaces the old. An empty text just
  // clears the box.
  Send(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier), KeyboardHolder());
  Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, {}), KeyboardHolder());
  // Committed as an input method would do it, which enters Chinese text whole, without a key for
  // each character.
  QInputMethodEvent commit;
  commit.setCommitString(ToQt(text));
  Send(std::move(commit), KeyboardHolder());
}

bool AnswerFileDialog(const std::optional<std::filesystem::path>& file) {
  auto* const dialog = DesktopWindow::Get().findChild<QFileDialog*>();
  if (!dialog || dialog->isHidden()) return false;
  if (!file) {
    dialog->reject();
    return true;
  }
  // A name is put into the dialog's box only while that box lacks the focus.
  if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
  dialog->selectFile(file->c_str());
  // QFileDialog makes accept() protected, but it is public in QDialog. The call is virtual, so the
  // file dialog's own version still runs.
  static_cast<QDialog*>(dialog)->accept();
  return true;
}

std::optional<FileDialogView> ShownFileDialog() {
  auto* const dialog = DesktopWindow::Get().findChild<QFileDialog*>();
  if (!dialog || dialog->isHidden()) return std::nullopt;
  FileDialogView view{.folder = dialog->directory().absolutePath().toStdString(),
                      .filter = dialog->selectedNameFilter().toStdU16String()};
  if (auto* const files = dialog->findChild<QFileSystemModel*>()) {
    // The model reads a folder in the background, so the list can be short just after the dialog
    // opens.
    const QModelIndex folder = files->index(dialog->directory().absolutePath());
    for (int row = 0; row < files->rowCount(folder); ++row) {
      const QModelIndex file = files->index(row, 0, folder);
      // A file that the filter rejects may stay in the model as a disabled row, so being listed
      // doesn't prove that it can be chosen.
      if (!files->isDir(file) && (files->flags(file) & Qt::ItemIsEnabled)) {
        view.choosable.push_back(files->fileName(file).toStdU16String());
      }
    }
  }
  return view;
}

void SetFocused(bool focused) {
  Send(QEvent(focused ? QEvent::WindowActivate : QEvent::WindowDeactivate));
}

// DesktopWindow ignores the close itself and queues a request to quit, so the window is still
// there when this returns.
void CloseDesktopWindow() { Send(QCloseEvent()); }

bool InputPending() { return DesktopWindow::Get().input_pending(); }

Image Screenshot() {
  // Brings the frame up to date first, as grab() shows what was last painted into it. Child
  // widgets, such as a shown edit box, are in the picture too.
  DesktopWindow::Get().Present();
  return QtBridge::Wrap(DesktopWindow::Get().grab().toImage());
}

}  // namespace platform::robot
