// The signed-in user's profile: photo, nickname as the title, and the details that the service
// keeps, with a Logout button. It shows what the model holds at once and refreshes on the reply.
#pragma once

#include "client/model/account_records.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CMySpacePage : public CFramedPage, private ProfileRole {
 public:
  CMySpacePage() : CFramedPage({.search = false, .content_panel = true}) {}

  static std::u16string ProfileText(const CMySpaceUser& user);

  int Create(platform::Window& host) override;
  ProfileRole* profile() override { return this; }

  void ShowMySpace() override;
  void OnUserPictureArrived() override;

 private:
  void LayoutContent(const Rect& page) override;
  void DrawBackground(Canvas& canvas) override;

  CSkinButton logout_;
  CColorBox photo_frame_;
  CSkinImage photo_;
  CScrollText details_;
};

}  // namespace vemla
