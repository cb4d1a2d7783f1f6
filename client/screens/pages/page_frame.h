// The frame that the pages with a title share: a title with a Back and a Search button above, the
// list area, the navigation bar below; for forms and details, the panel picture that their
// controls stand on.
#pragma once

#include "client/screens/pages/page.h"
#include "client/screens/pages/page_commands.h"
#include "client/ui/mem_canvas.h"
#include "client/ui/skin_button.h"
#include "client/ui/skin_label.h"

namespace vemla {

namespace page_frame {

constexpr Rect Title(const Rect& page) {
  return {page.left + 112, page.top, page.right - 113, page.top + 62};
}
constexpr Rect BackButton(const Rect& page) {
  return {page.left + 20, page.top + 5, page.left + 107, page.top + 57};
}
constexpr Rect SearchButton(const Rect& page) {
  return {page.right - 108, page.top + 5, page.right - 20, page.top + 57};
}
constexpr Rect List(const Rect& page) {
  return {page.left, page.top + 72, page.right, page.bottom - 82};
}
/// A tabbed list page: its tab bar under the title, and the list under the bar.
constexpr Rect Tabs(const Rect& page) {
  return {page.left, page.top + 62, page.right, page.top + 107};
}
constexpr Rect TabbedList(const Rect& page) {
  return {page.left, page.top + 117, page.right, page.bottom - 82};
}
constexpr Rect NavBar(const Rect& page) {
  return {page.left, page.bottom - 72, page.right, page.bottom};
}
/// Where forms and details stand, in the client area.
inline constexpr Rect kContentPanel = {22, 68, 458, 670};

}  // namespace page_frame

int CreateBackButton(CSkinPage& page, CSkinButton& button);
int CreateSearchButton(CSkinPage& page, CSkinButton& button);

class CFramedPage : public CPage {
 public:
  struct Parts {
    bool back = true;
    bool search = true;
    bool nav_bar = true;
    bool content_panel = false;  ///< The panel picture under the page's own controls.
    std::u16string_view title;
  };

  explicit CFramedPage(Parts parts) : parts_(parts) {}

  /// The page's own controls, then the frame's.
  void Draw(Canvas& canvas) override;
  void Layout() final;

 protected:
  /// Builds the frame, whose controls then get the pen before the page's own.
  void CreateFrame(platform::Window& host);
  /// Places the page's own controls.
  virtual void LayoutContent(const Rect& page) = 0;
  void DrawBackground(Canvas& canvas) override;

  CCaption& title() { return title_; }
  /// The background with the panel, composed at the first draw; none for a page without a panel.
  const CMemCanvas* composed_background() const {
    return composed_.IsCreated() ? &composed_ : nullptr;
  }

 private:
  Parts parts_;
  CSkinButton back_;
  CSkinButton search_;
  CCaption title_;
  CMemCanvas composed_;
};

}  // namespace vemla
