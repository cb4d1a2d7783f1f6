// The base of every page of the main dialog: its type, the background that it was lent, the
// controls that get the pen and the paint, and the roles that it plays. The pages with a title
// build on the frame of page_frame.h.
#pragma once

#include "client/model/request_info.h"
#include "client/screens/pages/page_roles.h"
#include "client/ui/child_controls.h"
#include "client/ui/skin_page.h"

namespace vemla {

class CPage : public CSkinPage {
 public:
  PageType type() const { return static_cast<PageType>(GetId()); }

  /// The background first, then the controls in the order drawn.
  void Draw(Canvas& canvas) override;
  void OnPenDown(const PenEvent& pen) override { pen_.PenDown(pen); }
  void OnPenMove(const PenEvent& pen) override { pen_.PenMove(pen); }
  void OnPenUp(const PenEvent& pen) override { pen_.PenUp(pen); }

  virtual ListRole* list() { return nullptr; }
  virtual DetailRole* detail() { return nullptr; }
  virtual FormRole* form() { return nullptr; }
  virtual SignInRole* sign_in() { return nullptr; }
  virtual ProfileRole* profile() { return nullptr; }
  virtual TabsRole* tabs() { return nullptr; }
  virtual KeywordRole* keywords() { return nullptr; }
  virtual UploadFormRole* upload_form() { return nullptr; }
  virtual TransfersRole* transfers() { return nullptr; }
  virtual UpgradeRole* upgrade() { return nullptr; }

 protected:
  /// The page's background, or black without one.
  virtual void DrawBackground(Canvas& canvas);

  void DrawControls(Canvas& canvas) { drawn_.Draw(canvas); }
  /// Drawn after the background, in the order added.
  void AddDrawn(CSkinCtrl& control) { drawn_.Add(control); }
  /// The pen down goes to the first of these under it; every pen up goes to all.
  void AddPen(CSkinCtrl& control, ChildControls::Pen pen = ChildControls::Pen::Taps) {
    pen_.Add(control, pen);
  }

 private:
  ChildControls drawn_;
  ChildControls pen_;
};

}  // namespace vemla
