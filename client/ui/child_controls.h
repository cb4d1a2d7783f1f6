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
  void Clear() { controls_.clear(); }

  // A control's handler may clear the group, or destroy its owner through a sent message: the loops
  // look at the group afresh after every call.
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
