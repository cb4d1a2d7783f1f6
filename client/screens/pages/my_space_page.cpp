/*
 * Shows the profile in two passes: Create fills the page from the record that the model already
 * holds and then starts a request, and ShowMySpace writes the title and details again from the
 * model. ShowMySpace also asks for the user's picture, which OnUserPictureArrived puts on the
 * page. They all read the one record in the model without a test, so it must exist before the page
 * is created.
 */
#include "client/screens/pages/my_space_page.h"

#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/pages/login_page.h"
#include "client/ui/skin_files.h"
#include "platform/core/format.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

constexpr std::u16string_view kUndisclosed = u"保密";

const CMySpaceUser& User() { return *CDataCenter::GetInstance().my_space.user; }

}  // namespace

// Only M and W have a text of their own; every other value of sex shows as undisclosed, and so
// does a missing birthday. A birthday that is present but empty stays an empty line.
std::u16string CMySpacePage::ProfileText(const CMySpaceUser& user) {
  std::u16string_view sex = kUndisclosed;
  if (user.sex == u"M") sex = u"男";
  if (user.sex == u"W") sex = u"女";
  return Format(u"昵称：%s\r\n生日：%s\r\n性别：%s\r\n邮箱：%s\r\n注册时间：%s\r\n最近一次登录：%s",
                user.nickname, user.birthday.value_or(std::u16string(kUndisclosed)), sex,
                user.email, user.register_date, user.last_login_time);
}

int CMySpacePage::Create(platform::Window& host) {
  CreateFrame(host);
  const CMySpaceUser& user = User();
  // A long nickname ends in an ellipsis rather than being cut at the buttons.
  title().SetFormat({platform::Align::Center, platform::VerticalAlign::Middle, true});
  title().SetText(user.nickname);
  form::MakeButton(logout_, host, CMD_LOGOUT, u"BtnLogoutNormal.png", u"BtnLogoutSel.png");
  photo_frame_.Create(host);
  photo_frame_.SetColor(platform::kWhite);
  photo_.Create(host);
  if (user.HasPicture()) {
    photo_.SetImageFromBuffer(user.picture, form::UserPhoto().size());
  } else {
    photo_.SetImage(SkinFile(u"UserDefaultPhoto.png"));
  }
  details_.Create(host);
  details_.SetFont(22, platform::Font::kBold);
  details_.SetTextColor(platform::kWhite);
  details_.SetText(ProfileText(user));
  for (CSkinCtrl* control :
       std::initializer_list<CSkinCtrl*>{&photo_frame_, &photo_, &details_, &logout_}) {
    AddDrawn(*control);
  }
  AddPen(logout_);
  AddPen(details_, ChildControls::Pen::Drags);

  // Started after the controls are created and filled, so that ShowMySpace has them to update.
  CRequestManager::GetInstance().StartRequest();
  // A form requests nothing when it is shown again: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CMySpacePage::LayoutContent(const Rect& page) {
  constexpr Rect panel = page_frame::kContentPanel;
  // The page is built without a Search button, and Logout takes its place.
  logout_.SetRect(page_frame::SearchButton(page));
  constexpr Rect frame = form::UserPhotoFrame();
  photo_.SetRect(form::UserPhoto());
  photo_frame_.SetRect(frame);
  details_.SetRect({panel.left + 50, frame.bottom + 45, panel.right - 50, panel.bottom - 75});
}

// CPage::Draw paints the background before the controls, so details_ has its canvas by the time it
// is drawn itself.
void CMySpacePage::DrawBackground(Canvas& canvas) {
  CFramedPage::DrawBackground(canvas);
  details_.SetBackgroundCanvas(composed_background());
}

// The photo is left as it is here and changes only when its picture arrives.
void CMySpacePage::ShowMySpace() {
  const CMySpaceUser& user = User();
  title().SetText(user.nickname);
  title().Redraw();
  details_.SetText(ProfileText(user));
  details_.Redraw();
  CRequestManager::GetInstance().LoadPictures(PictureList::UserPicture);
}

void CMySpacePage::OnUserPictureArrived() {
  const CMySpaceUser& user = User();
  // Without a picture in the record, the image set earlier stays on screen.
  if (!user.HasPicture()) return;
  photo_.SetImageFromBuffer(user.picture, form::UserPhoto().size());
  photo_.Redraw();
}

}  // namespace vemla
