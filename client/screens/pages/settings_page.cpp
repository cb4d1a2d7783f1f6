/*
 * Builds a page with a logo and two buttons below it; each button carries a command id, and the
 * work behind those commands is done elsewhere.
 */
#include "client/screens/pages/settings_page.h"

#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/toast.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {

CSettingsPage::~CSettingsPage() { CloseToast(); }

// The frame comes first, then each control is created before it is registered for drawing and, if
// it can be tapped, for the pen. The logo gets no pen entry, so taps on it do nothing.
int CSettingsPage::Create(platform::Window& host) {
  CreateFrame(host);
  logo_.Create(host);
  logo_.SetCopyBackground(true);
  logo_.SetImage(SkinFile(u"logo.png"));
  form::MakeButton(clear_cache_, host, CMD_CLEAR_CACHE, u"ClearCacheNormalBtn.png",
                   u"ClearCacheSelBtn.png");
  form::MakeButton(check_upgrade_, host, CMD_CHECK_UPGRADE, u"CheckUpgradeNormalBtn.png",
                   u"CheckUpgradeSelBtn.png");
  for (CSkinCtrl* control :
       std::initializer_list<CSkinCtrl*>{&logo_, &clear_cache_, &check_upgrade_}) {
    AddDrawn(*control);
  }
  AddPen(clear_cache_);
  AddPen(check_upgrade_);
  // Nothing to request: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CSettingsPage::LayoutContent(const Rect&) {
  constexpr Rect panel = page_frame::kContentPanel;
  // Each rectangle hangs from the one above: the logo ends at panel top + 159, so the first button
  // spans 209 to 262 and the second 312 to 365. Moving the logo moves both.
  const Rect logo = {panel.left + 44, panel.top + 50, panel.right - 43, panel.top + 159};
  const Rect clear = {panel.left + 146, logo.bottom + 50, panel.left + 290, logo.bottom + 103};
  const Rect check = {clear.left, clear.bottom + 50, clear.right, clear.bottom + 103};
  logo_.SetRect(logo);
  clear_cache_.SetRect(clear);
  check_upgrade_.SetRect(check);
}

}  // namespace vemla
