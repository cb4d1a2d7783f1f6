// The choice of an upload's channel: the service's channels as radio choices in the tall frame,
// and the OK button on its corner, which is the only way out. The popup answers the
// index of the chosen channel, -1 for none.
#pragma once

#include "client/screens/popups/popup_panel.h"
#include "client/ui/radio_list.h"

namespace vemla {

class CRadioPopup : public CPopupPanel {
 public:
  static constexpr int kType = 4;
  static constexpr int kRowHeight = 50;

  CRadioPopup() : CPopupPanel(kTallFrame, CMD_OK, kOkButton) {}

  /// -1 when nothing is chosen.
  int GetSelectedIndex() const { return choices_.GetSelected(); }
  int Result(int) const override { return GetSelectedIndex(); }

  const CRadioList& choices() const { return choices_; }

 private:
  void CreateContent(platform::Window& host) override;
  void LayoutContent(const Rect& frame) override;

  CRadioList choices_;
};

}  // namespace vemla
