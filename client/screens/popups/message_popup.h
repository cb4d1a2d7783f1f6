// The popup through which every message reaches the user: a text of any length, wrapped and
// centred in the frame, and the close button.
#pragma once

#include "client/screens/popups/popup_panel.h"
#include "client/ui/text_label.h"

namespace vemla {

class CMessagePopup : public CPopupPanel {
 public:
  static constexpr int kType = 6;

  CMessagePopup() : CPopupPanel(kFrame) {}

  /// -1 for none, which keeps the stored message; else 0.
  int SetText(const platform::OptionalText& text);
  const platform::OptionalText& text() const { return message_; }

  void Release() override;

 private:
  void CreateContent(platform::Window& host) override;
  void LayoutContent(const Rect& frame) override;

  platform::OptionalText message_;
  CTextLabel text_;
};

}  // namespace vemla
