/*
 * Runs a window's life on the window stack: RunModal adds it, serves messages until it must end,
 * and removes it, while Show and Hide do so without a loop. An empty frame marks a window that
 * isn't on the screen.
 */
#include "platform/gui/window.h"

#include "platform/core/message_loop.h"
#include "platform/gui/window_stack.h"

namespace platform {

Window::~Window() { Hide(); }

int Window::RunModal() {
  WindowStack& stack = WindowStack::Get();
  if (stack.quitting()) return kCancelled;

  result_.reset();
  stack.AddDialog(*this);
  OnOpen();
  // Also true once this dialog has its own result, as the stack looks for any ended dialog.
  RunLoopUntil([&] { return stack.quitting(); });
  // OnQuit may set a result itself; kCancelled then changes nothing.
  if (!ended()) OnQuit();
  EndModal(kCancelled);
  stack.Remove(*this);
  return *result_;
}

void Window::EndModal(int result) {
  if (!ended()) result_ = result;
}

void Window::Show() { WindowStack::Get().AddNotice(*this); }

void Window::Hide() {
  // A window may be destroyed after the stack has gone.
  if (WindowStack* stack = WindowStack::Find()) stack->Remove(*this);
}

void Window::SetTitle(std::u16string title) {
  title_ = std::move(title);
  if (!frame_.empty()) WindowStack::Get().InvalidateTitleBar();
}

void Window::Invalidate(const Rect& area) {
  const Rect on_screen = area.Moved(frame_.origin()).Intersection(frame_);
  if (!on_screen.empty()) WindowStack::Get().Invalidate(on_screen);
}

Image Window::Snapshot() {
  Canvas canvas(frame_.size(), kBlack);
  OnPaint(canvas);
  return canvas.ToImage();
}

Rect Window::Place(Size screen) const { return {0, kTitleBarHeight, screen.width, screen.height}; }

void Window::Reposition() {
  if (!frame_.empty()) WindowStack::Get().Place(*this);
}

}  // namespace platform
