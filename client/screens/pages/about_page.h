// About the service and the client: a scrolling text with the version, the serial and the
// contacts, and a button that opens the user agreement in the browser.
#pragma once

#include "client/model/client_identity.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/scrolling_text.h"

namespace vemla {

/// The Look button: the user agreement in the browser.
class CAboutPage : public CFramedPage {
 public:
  CAboutPage() : CFramedPage({.content_panel = true, .title = u"关于栗舟"}) {}

  static std::u16string AboutText(const CClientParams& client);

  int Create(platform::Window& host) override;

  const CScrollText& about() const { return about_; }

 private:
  void LayoutContent(const Rect& page) override;
  void DrawBackground(Canvas& canvas) override;

  CScrollText about_;
  CSkinLabel disclaimer_;
  CSkinButton look_;
};

}  // namespace vemla
