// What every tappable control shares: the pen down on it arms it, and the pen up acts if it was
// armed and is still inside. Only the pen down tells a control that the pen is on it, since the
// page passes every pen up to all of its controls.
#pragma once

#include "client/ui/skin_ctrl.h"

namespace vemla {

class CPressable : public CSkinCtrl {
 public:
  enum class Feedback {
    Pressed,  ///< Shows the Selected state while armed.
    None,     ///< The state is the control's value, as a check box's is.
  };

  explicit CPressable(Feedback feedback) : feedback_(feedback) {}

  void Release() override;
  /// Nothing while disabled or hidden.
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;

 protected:
  /// After every armed pen up, inside or not, with the normal look restored.
  virtual void OnDisarmed() {}
  /// The pen was lifted inside. Its message is the control's last act: the handler may destroy it.
  virtual void OnTapped() = 0;

 private:
  Feedback feedback_;
  bool armed_ = false;
};

}  // namespace vemla
