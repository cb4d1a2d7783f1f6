/*
 * Releasing a page or a popup drops its lent picture, then releases the base.
 */
#include "client/ui/skin_page.h"

namespace vemla {

void CSkinPage::Release() {
  nav_bar_.Release();
  background_ = nullptr;
  CSkinCtrl::Release();
}

void CSkinPopup::Release() {
  backdrop_ = nullptr;
  CSkinCtrl::Release();
}

}  // namespace vemla
