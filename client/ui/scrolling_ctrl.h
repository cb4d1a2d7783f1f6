// What every control that scrolls kinetically shares: its scroller, the thin scroll bar along its
// edge, and the pen's moves, which drag the content while the pen is down on content that doesn't
// fit. The lists, the radio list, the text view and the scrolling text add their content.
#pragma once

#include "client/ui/kinetic_scroller.h"
#include "client/ui/scroll_bar.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {

class CScrollingCtrl : public CSkinCtrl, protected ScrollClient {
 public:
  /// Also makes the scroll bar on the host, hidden.
  int Create(platform::Window& host) override;
  /// Stops the motion before anything is freed, and forgets the extents and the offset.
  void Release() override;
  /// Inside the control the content follows the pen; outside it the motion starts and the gesture
  /// is over.
  void OnPenMove(const PenEvent& pen) override;

  int GetScrollOffset() const { return scroller_.offset(); }
  int GetMaxOffset() const { return scroller_.maximum(); }
  bool IsScrollable() const { return scroller_.scrollable(); }
  bool IsFlinging() const { return scroller_.flinging(); }
  const KineticScroller& scroller() const { return scroller_; }
  const CSkinScrollBar& scroll_bar() const { return scroll_bar_; }

 protected:
  explicit CScrollingCtrl(KineticScroller::Options options) : scroller_(*this, options) {}
  ~CScrollingCtrl() override { scroller_.StopFling(); }

  /// Stops the motion first thing at a pen down. Stopping serves the calls of other threads, whose
  /// handlers may release the control: false when they have.
  bool StopMotion();
  /// From the layout, once the scroller has its extents: along the right edge, or the bottom one
  /// of a control that scrolls sideways, shown while the content doesn't fit.
  void PlaceScrollBar();
  /// The pen has left the control while dragging it.
  virtual void OnDraggedOut() {}
  void OnScrolled() override;

  CSkinScrollBar scroll_bar_;
  KineticScroller scroller_;
};

}  // namespace vemla
