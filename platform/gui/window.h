// A layer of the screen: a dialog, run modally, or a notice that floats above the dialogs. It
// paints when asked, and gets the pen in its own coordinates.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/message.h"
#include "platform/gui/canvas.h"

namespace platform {

struct PenEvent {
  Point point;
  std::chrono::milliseconds time{};  ///< When it happened; only differences mean something.
};

enum class Key { Enter, Escape };

class Window : public MessageReceiver {
 public:
  static constexpr int kCancelled = -1;

  ~Window() override;

  /// Shows the window on top and runs the message loop until EndModal. The windows beneath get
  /// their messages meanwhile, but no input. While the program is quitting nothing opens, and the
  /// result is kCancelled.
  int RunModal();
  /// The first result holds. Windows opened over this one are told to quit.
  void EndModal(int result);
  bool ended() const { return result_.has_value(); }

  // For a window that is not modal.
  void Show();
  void Hide();

  /// The title bar shows the title of the topmost dialog, and its OK button if it has one.
  void SetTitle(std::u16string title);
  const std::u16string& title() const { return title_; }
  virtual bool HasOkButton() const { return false; }

  /// On the screen, and in the window's own coordinates. Both are empty until it is shown.
  const Rect& frame() const { return frame_; }
  Rect ClientRect() const { return Rect::At({}, frame_.size()); }

  /// The area is painted before the next input is served.
  void Invalidate(const Rect& area);
  void Invalidate() { Invalidate(ClientRect()); }
  /// What the window looks like, whatever covers it.
  Image Snapshot();

 protected:
  friend class WindowStack;

  /// Where the window belongs on a screen of that size: by default, everything below the title
  /// bar. Asked when it is shown, when the screen turns, and on Reposition.
  virtual Rect Place(Size screen) const;
  void Reposition();

  /// The window is on the screen with its size; the modal loop follows.
  virtual void OnOpen() {}
  /// Also called before OnOpen.
  virtual void OnResize() {}
  /// A dialog covers everything in `canvas.visible()`.
  virtual void OnPaint(Canvas& canvas) = 0;
  void OnMessage(const Message&) override {}

  // The window on which the pen goes down has it until it is lifted, wherever it moves, or until
  // a dialog opens over it.
  virtual void OnPenDown(const PenEvent&) {}
  virtual void OnPenMove(const PenEvent&) {}
  virtual void OnPenUp(const PenEvent&) {}
  virtual void OnPenCancel() {}
  /// Keys go to the topmost window, modal or not.
  virtual void OnKey(Key) {}
  virtual void OnOkButton() {}

  /// A dialog has opened over this one, or has gone.
  virtual void OnCoverChanged(bool /*covered*/) {}
  /// The user has turned to another program, or has come back. Only the topmost dialog is told.
  virtual void OnFocusChanged(bool /*focused*/) {}
  /// The desktop's close button was pressed, or a dialog beneath has ended. Dialogs are told from
  /// the top down, each once the one above has returned, and each ends whatever this does.
  virtual void OnQuit() {}

 private:
  Rect frame_;
  std::u16string title_;
  std::optional<int> result_;
};

}  // namespace platform
