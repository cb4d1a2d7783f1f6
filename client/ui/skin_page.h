// The bases of the full-screen pages that the main dialog shows one at a time, and of the popup
// panels that the popup host runs modally. Both are drawn elements whose id is their type.
#pragma once

#include "client/ui/mem_canvas.h"
#include "client/ui/nav_bar.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {

class CSkinPage : public CSkinCtrl {
 public:
  /// One of the main dialog's page backgrounds, lent before Create; a page draws it first.
  void SetBackground(const CMemCanvas* background) { background_ = background; }
  const CMemCanvas* background() const { return background_; }
  CNavBar& nav_bar() { return nav_bar_; }

  void Release() override;
  /// What the navigation history keeps of the page when the user leaves it: a scrolling video
  /// list's offset, else 0.
  virtual int GetHistoryPos() const { return 0; }

 private:
  CNavBar nav_bar_;
  const CMemCanvas* background_ = nullptr;
};

class CSkinPopup : public CSkinCtrl {
 public:
  /// The dimmed picture of the screen behind the popup, lent by its show function.
  virtual void SetBackdrop(const CMemCanvas* backdrop) { backdrop_ = backdrop; }
  const CMemCanvas* backdrop() const { return backdrop_; }

  void Release() override;

 private:
  const CMemCanvas* backdrop_ = nullptr;
};

}  // namespace vemla
