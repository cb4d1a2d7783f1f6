// Two actions on the content panel: clearing the picture cache and looking for a newer version,
// which the main dialog carries out.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CSettingsPage : public CFramedPage {
 public:
  CSettingsPage() : CFramedPage({.content_panel = true, .title = u"设置"}) {}
  /// The toast of the cache clearing never outlives the page.
  ~CSettingsPage() override;

  int Create(platform::Window& host) override;

 private:
  void LayoutContent(const Rect& page) override;

  CSkinImage logo_;
  CSkinButton clear_cache_;
  CSkinButton check_upgrade_;
};

}  // namespace vemla
