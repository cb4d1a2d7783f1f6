// The windows on the screen, from the title bar at the bottom to the notices on top: who gets
// which input, and what must be painted again. It knows nothing of the desktop.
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
  Window* TopWindow() const { return notices_.empty() ? ActiveDialog() : notices_.back(); }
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
  Window* PenTarget(Point point);
  void CancelPen();

  Size size_ = kUprightScreen;
  Canvas frame_{size_, kBlack};
  Rect dirty_;
  TitleBar title_bar_;
  std::vector<Window*> dialogs_;
  std::vector<Window*> notices_;
  Window* pen_holder_ = nullptr;
  bool quit_requested_ = false;
};

}  // namespace platform
