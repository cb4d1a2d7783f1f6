#include "client/ui/scrolling_ctrl.h"

namespace vemla {

int CScrollingCtrl::Create(platform::Window& host) {
  CSkinCtrl::Create(host);
  scroll_bar_.Create(host);
  scroll_bar_.SetVisible(false);
  return 1;
}

void CScrollingCtrl::Release() {
  scroller_.Reset();
  scroll_bar_.Release();
  CSkinCtrl::Release();
}

void CScrollingCtrl::OnPenMove(const PenEvent& pen) {
  if (IsDisabled() || !scroller_.scrollable() || !scroller_.pressed()) return;
  if (!scroller_.Follow(pen, HitTest(pen.point))) OnDraggedOut();
}

bool CScrollingCtrl::StopMotion() {
  const auto alive = Watch();
  scroller_.StopFling();
  return !alive.expired();
}

void CScrollingCtrl::PlaceScrollBar() {
  const Rect& area = GetRect();
  const int thickness = CSkinScrollBar::kThickness;
  scroll_bar_.SetVisible(scroller_.scrollable());
  scroll_bar_.SetPos(scroller_.offset());
  scroll_bar_.SetRange(scroller_.maximum());
  scroll_bar_.SetRect(scroller_.axis() == ScrollAxis::Vertical
                          ? Rect{area.right - thickness, area.top, area.right, area.bottom}
                          : Rect{area.left, area.bottom - thickness, area.right, area.bottom});
}

void CScrollingCtrl::OnScrolled() {
  Layout();
  Redraw();
}

}  // namespace vemla
