/*
 * Keeps the order of the windows, routes input to them and gathers the area to repaint. Dialogs
 * stand in two lists, one of dialogs alone and one of all layers, which must change together.
 * Changes only widen the dirty area, and Paint later draws it from the bottom up. The window that
 * took the pen is remembered until the pen is lifted, cancelled or its window removed.
 */
#include "platform/gui/window_stack.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

WindowStack* the_stack = nullptr;

PenEvent Inside(const Window& window, const PenEvent& pen) {
  return {pen.point - window.frame().origin(), pen.time};
}

}  // namespace

WindowStack* WindowStack::Find() { return the_stack; }

WindowStack::WindowStack() {
  the_stack = this;
  Place(title_bar_);
}

WindowStack::~WindowStack() { the_stack = nullptr; }

void WindowStack::AddDialog(Window& dialog) {
  // Before the dialog is added, so the holder drops its gesture before it is covered.
  CancelPen();
  Window* const covered = ActiveDialog();
  dialogs_.push_back(&dialog);
  layers_.push_back(&dialog);
  if (covered) covered->OnCoverChanged(true);
  InvalidateTitleBar();
  Place(dialog);
}

void WindowStack::AddNotice(Window& notice) {
  // A notice shown again moves to the top instead of standing in the list twice.
  Remove(notice);
  layers_.push_back(&notice);
  Place(notice);
}

void WindowStack::Remove(Window& window) {
  // Must be asked before the erasing, which changes the active dialog.
  const bool was_active = &window == ActiveDialog();
  std::erase(dialogs_, &window);
  // Not on the screen: Hide may be called twice, or on a window never shown.
  if (std::erase(layers_, &window) == 0) return;
  if (pen_holder_ == &window) pen_holder_ = nullptr;
  Invalidate(std::exchange(window.frame_, {}));
  InvalidateTitleBar();
  if (was_active && ActiveDialog()) ActiveDialog()->OnCoverChanged(false);
}

void WindowStack::Place(Window& window) {
  const Rect before = std::exchange(window.frame_, window.Place(size_));
  // The old place needs painting too, for what the window uncovers there.
  Invalidate(before.Union(window.frame_));
  if (before != window.frame_) window.OnResize();
}

void WindowStack::Resize(Size size) {
  if (size == size_) return;
  size_ = size;
  frame_ = Canvas(size, kBlack);
  for (Window* window : BottomToTop()) Place(*window);
}

Rect WindowStack::Paint() {
  // Emptied before painting, so an area invalidated by an OnPaint is kept for the next call.
  const Rect area = std::exchange(dirty_, {}).Intersection(Rect::At({}, size_));
  if (area.empty()) return area;

  // A dialog is opaque, so what lies beneath the active one stays unpainted.
  bool beneath = ActiveDialog() != nullptr;
  for (Window* window : BottomToTop()) {
    if (window == ActiveDialog()) beneath = false;
    const Rect part = area.Intersection(window->frame());
    // Only a part wholly inside the active dialog is skipped; the title bar sticks out above a
    // dialog in the default place, so it is painted.
    const bool hidden = beneath && ActiveDialog()->frame().Contains(part);
    if (part.empty() || hidden) continue;
    const Canvas::Scope inside(frame_, part, window->frame().origin());
    window->OnPaint(frame_);
  }
  return area;
}

void WindowStack::PenDown(const PenEvent& pen) {
  CancelPen();
  pen_holder_ = PenTarget(pen.point);
  if (pen_holder_) pen_holder_->OnPenDown(Inside(*pen_holder_, pen));
}

void WindowStack::PenMove(const PenEvent& pen) {
  if (pen_holder_) pen_holder_->OnPenMove(Inside(*pen_holder_, pen));
}

void WindowStack::PenUp(const PenEvent& pen) {
  // The holder is forgotten first: if OnPenUp opens a dialog, AddDialog's CancelPen must not
  // cancel a gesture that is already over.
  if (Window* holder = std::exchange(pen_holder_, nullptr)) holder->OnPenUp(Inside(*holder, pen));
}

void WindowStack::PressKey(Key key) {
  if (Window* top = TopWindow()) top->OnKey(key);
}

void WindowStack::PressOkButton() {
  if (ActiveDialog() && ActiveDialog()->HasOkButton()) ActiveDialog()->OnOkButton();
}

void WindowStack::SetFocused(bool focused) {
  if (Window* dialog = ActiveDialog()) dialog->OnFocusChanged(focused);
}

bool WindowStack::quitting() const {
  // If a dialog beneath has ended, those above it must return first, because their loops run
  // inside its own.
  return quit_requested_ || std::ranges::any_of(dialogs_, &Window::ended);
}

std::vector<Window*> WindowStack::BottomToTop() {
  std::vector<Window*> windows{&title_bar_};
  windows.insert(windows.end(), layers_.begin(), layers_.end());
  return windows;
}

// From the bottom, with dialog A, notice N, dialog B and notice M, only M is given. Without a
// dialog, all notices are.
std::vector<Window*> WindowStack::NoticesOnTop() const {
  std::vector<Window*> notices;
  for (auto window = layers_.rbegin(); window != layers_.rend() && *window != ActiveDialog();
       ++window) {
    notices.push_back(*window);
  }
  return notices;
}

Window* WindowStack::PenTarget(Point point) {
  std::vector<Window*> candidates = NoticesOnTop();
  // The active dialog may be null, which the search skips. Dialogs beneath it are no candidates,
  // so they get no pen.
  candidates.insert(candidates.end(), {ActiveDialog(), &title_bar_});
  const auto found = std::ranges::find_if(
      candidates, [&](const Window* window) { return window && window->frame().Contains(point); });
  return found == candidates.end() ? nullptr : *found;
}

void WindowStack::CancelPen() {
  if (Window* holder = std::exchange(pen_holder_, nullptr)) holder->OnPenCancel();
}

}  // namespace platform
