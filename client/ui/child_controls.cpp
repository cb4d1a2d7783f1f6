#include "client/ui/child_controls.h"

namespace vemla {

void ChildControls::PenDown(const PenEvent& pen) {
  for (const Child& child : controls_) {
    // A hidden control may share its place with the one that shows, as play and pause do.
    if (child.control->IsVisible() && child.control->HitTest(pen.point)) {
      child.control->OnPenDown(pen);
      return;
    }
  }
}

void ChildControls::PenMove(const PenEvent& pen) {
  for (const Child& child : controls_) {
    if (child.pen == Pen::Drags) child.control->OnPenMove(pen);
  }
}

void ChildControls::PenUp(const PenEvent& pen) {
  for (const Child& child : controls_) child.control->OnPenUp(pen);
}

void ChildControls::Draw(Canvas& canvas) {
  const Rect visible = canvas.visible();
  for (const Child& child : controls_) {
    if (child.control->GetRect().Overlaps(visible)) child.control->Draw(canvas);
  }
}

}  // namespace vemla
