/*
 * Paints visible pages only, copying the lent background if its canvas exists and filling with
 * black otherwise.
 */
#include "client/screens/pages/page.h"

namespace vemla {

void CPage::DrawBackground(Canvas& canvas) {
  if (background() && background()->IsCreated()) {
    background()->CopyTo(canvas, GetRect());
  } else {
    canvas.Fill(GetRect(), platform::kBlack);
  }
}

void CPage::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  DrawBackground(canvas);
  DrawControls(canvas);
}

}  // namespace vemla
