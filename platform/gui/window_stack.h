// The windows on the screen, from the title bar at the bottom up: who gets which input, and what
// must be painted again. A notice floats above the dialog that was on top when it was shown, and
// beneath the dialogs opened after it. It knows nothing of the desktop.
#pragma once

#include <vector>

#include "platform/gui/title_bar.h"
#include "platform/gui/window.h"

namespace platform {

class WindowStack {
 public:
  /// Null while there is no screen.
  static WindowStack* Find();
  static WindowStack& Get() { return *Find(); }

  WindowStack();
  ~WindowStack();

  void AddDialog(Window& dialog);
  void AddNotice(Window& notice);
  void Remove(Window& window);
  void Place(Window& window);

  Window* ActiveDialog() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }
  Window* TopWindow() const { return layers_.empty() ? nullptr : layers_.back(); }
  const TitleBar& title_bar() const { return title_bar_; }

  Size size() const { return size_; }
  void Resize(Size size);

  void Invalidate(const Rect& area) { dirty_ = dirty_.Union(area); }
  void InvalidateTitleBar() { title_bar_.Invalidate(); }
  /// Paints what is out of date into `frame()`, and gives its extent.
  Rect Paint();
  const Canvas& frame() const { return frame_; }

  void PenDown(const PenEvent& pen);
  void PenMove(const PenEvent& pen);
  void PenUp(const PenEvent& pen);
  void PressKey(Key key);
  void PressOkButton();
  void SetFocused(bool focused);

  void RequestQuit() { quit_requested_ = true; }
  /// Whether the active dialog must end.
  bool quitting() const;

 private:
  std::vector<Window*> BottomToTop();
  /// The notices above the active dialog, from the top down.
  std::vector<Window*> NoticesOnTop() const;
  Window* PenTarget(Point point);
  void CancelPen();

  Size size_ = kUprightScreen;
  Canvas frame_{size_, kBlack};
  Rect dirty_;
  TitleBar title_bar_;
  std::vector<Window*> dialogs_;
  /// The dialogs and the notices, from the bottom up.
  std::vector<Window*> layers_;
  Window* pen_holder_ = nullptr;
  bool quit_requested_ = false;
};

}  // namespace platform
