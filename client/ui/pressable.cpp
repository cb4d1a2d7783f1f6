#include "client/ui/pressable.h"

#include <utility>

namespace vemla {

void CPressable::Release() {
  armed_ = false;
  CSkinCtrl::Release();
}

void CPressable::OnPenDown(const PenEvent& pen) {
  if (IsDisabled() || !IsVisible() || !HitTest(pen.point)) return;
  armed_ = true;
  if (feedback_ == Feedback::Pressed) {
    SetState(ElementState::Selected);
    Redraw();
  }
}

void CPressable::OnPenUp(const PenEvent& pen) {
  if (IsDisabled() || !IsVisible() || !std::exchange(armed_, false)) return;
  if (feedback_ == Feedback::Pressed) {
    SetState(ElementState::Normal);
    Redraw();
  }
  OnDisarmed();
  if (HitTest(pen.point)) OnTapped();
}

}  // namespace vemla
