// The prompt to upgrade: the news of the new version in a text that scrolls, an Upgrade and a
// Cancel button. Without news the short frame holds only the title and the buttons.
#pragma once

#include "client/screens/popups/popup_panel.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_label.h"

namespace vemla {

class CUpgradePopup : public CPopupPanel {
 public:
  /// The frame follows from whether there is news, which therefore comes first.
  explicit CUpgradePopup(const platform::OptionalText& description);

  /// -1 for an empty text, which leaves none; else 0.
  int SetTitle(const platform::OptionalText& title);

  void Release() override;

 private:
  void CreateContent(platform::Window& host) override;
  void LayoutContent(const Rect& frame) override;

  CCaption title_;
  CScrollText description_;
  CSkinButton upgrade_;
  CSkinButton cancel_;
  platform::OptionalText title_text_;
  platform::OptionalText description_text_;
};

/// Types OptionalUpgrade and MandatoryUpgrade only: CMD_UPGRADE or CMD_CANCEL; -2 for another.
int ShowUpgradePopup(platform::Window& owner, int type, const platform::OptionalText& description);

}  // namespace vemla
