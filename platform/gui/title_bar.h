// The strip at the top of the screen: the active dialog's title on the left, its OK button on the
// right.
#pragma once

#include "platform/gui/window.h"

namespace platform {

class TitleBar : public Window {
 public:
  Rect OkButtonRect() const;

 private:
  Rect Place(Size screen) const override;
  void OnPaint(Canvas& canvas) override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void OnPenCancel() override { SetPressed(false); }

  void SetPressed(bool pressed);

  bool pressed_ = false;
};

}  // namespace platform
