// How a page, a popup or a composite control hands the pen and the paint to its controls: the pen
// down to the first visible one under it, in a fixed order; the pen moves to those that follow
// drags; the pen up and the paint to all.
#pragma once

#include <vector>

#include "client/ui/skin_ctrl.h"

namespace vemla {

class ChildControls {
 public:
  enum class Pen { Taps, Drags };

  /// Not owned. The order of adding is the order of the pen down and of painting.
  void Add(CSkinCtrl& control, Pen pen = Pen::Taps) { controls_.push_back({&control, pen}); }

  // A control's handler may replace the page or end the popup that holds the group. Both stay
  // until the handlers have returned, their controls released, which ignore the rest of the pen.
  void PenDown(const PenEvent& pen);
  void PenMove(const PenEvent& pen);
  void PenUp(const PenEvent& pen);
  /// Skips the controls outside the part of the canvas that can change.
  void Draw(Canvas& canvas);

 private:
  struct Child {
    CSkinCtrl* control;
    Pen pen;
  };

  std::vector<Child> controls_;
};

}  // namespace vemla
