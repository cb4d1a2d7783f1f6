/*
 * Builds the sign-in form from the remembered login and splits signing in over two calls. Submit
 * checks the boxes, keeps a copy of what it sends in submitted_ and issues the request; SaveLogin
 * later moves that copy into the model and stores it. SaveLogin therefore belongs after a Submit
 * that returned 0, since before one it would replace the remembered login with an empty copy.
 */
#include "client/screens/pages/login_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {

int CLoginPage::Create(platform::Window& host) {
  CreateFrame(host);
  photo_frame_.Create(host);
  photo_frame_.SetColor(platform::kWhite);
  photo_.Create(host);
  photo_.SetImage(SkinFile(u"UserDefaultPhoto.png"));
  form::MakeLabel(email_label_, host, u"邮箱", CSkinLabel::kCentred);
  form::MakeLabel(password_label_, host, u"密码");

  const CLoginInfo& remembered = CDataCenter::GetInstance().login.remembered;
  form::MakeBox(email_, host, ValidationKind::Email, InputKind::Plain, remembered.email);
  form::MakeBox(password_, host, ValidationKind::Password, InputKind::Password,
                remembered.password);

  auto_login_.Create(host);
  auto_login_.SetFont(22, platform::Font::kBold);
  auto_login_.SetTextColor(platform::kWhite);
  auto_login_.SetText(u"自动登录");
  auto_login_.SetNormalImage(SkinFile(u"CheckboxNormal.png"));
  auto_login_.SetCheckedImage(SkinFile(u"CheckboxSel.png"));
  auto_login_.SetState(remembered.is_save ? ElementState::Selected : ElementState::Normal);

  form::MakeButton(login_, host, CMD_SUBMIT_LOGIN, u"BtnLoginNormal.png", u"BtnLoginSel.png");
  form::MakeButton(register_, host, CMD_REGISTER, u"BtnRegNormal.png", u"BtnRegSel.png");

  // Controls are painted in this order, so the white frame has to come before the photo, which
  // leaves only its rim showing.
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&photo_frame_, &photo_, &email_label_,
                                                              &email_, &password_label_, &password_,
                                                              &auto_login_, &login_, &register_}) {
    AddDrawn(*control);
  }
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&email_, &password_}) {
    AddPen(*control, ChildControls::Pen::Drags);
  }
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&auto_login_, &login_, &register_}) {
    AddPen(*control);
  }
  // A form requests nothing when it is shown again: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  // The form sends no request while it is created, so the wait cursor ends here and not with a
  // reply.
  platform::Screen::SetWaitCursor(false);
  return 1;
}

// Everything hangs from the photo's frame, so moving the photo moves all the rows. The e-mail row
// is 45 high, which puts the password row 45 + 25 = 70 below it.
void CLoginPage::LayoutContent(const Rect&) {
  constexpr Rect panel = page_frame::kContentPanel;
  constexpr Rect frame = form::UserPhotoFrame();
  const Rect email_label = {panel.left + 30, frame.bottom + 50, panel.left + 85, frame.bottom + 95};
  const Rect password_label = form::Shifted(email_label, 0, email_label.height() + 25);
  const auto box_of = [&](const Rect& label) {
    return Rect{label.right + 20, label.top, panel.right - 30, label.bottom};
  };
  const Rect password = box_of(password_label);
  const Rect check = form::Shifted(password, 0, password.height() + 25);
  constexpr int kButtonWidth = 92;
  // Two buttons and three equal gaps fill the panel's width. A panel 484 wide, for example, would
  // give (484 - 184) / 3 = 100, and the second button would start 192 to the right of the first.
  const int gap = (panel.width() - 2 * kButtonWidth) / 3;
  const Rect login = {panel.left + gap, check.bottom + 25, panel.left + gap + kButtonWidth,
                      check.bottom + 78};

  photo_.SetRect(form::UserPhoto());
  photo_frame_.SetRect(frame);
  email_label_.SetRect(email_label);
  email_.SetRect(box_of(email_label));
  password_label_.SetRect(password_label);
  password_.SetRect(password);
  auto_login_.SetRect(check);
  login_.SetRect(login);
  register_.SetRect(form::Shifted(login, kButtonWidth + gap, 0));
}

// The address is tested first, so two empty boxes give -1 and one popup, not two.
int CLoginPage::Submit() {
  const OptionalText email = form::TextOf(email_.GetText());
  if (!email) {
    ShowMessagePopup(*host(), u"邮件地址不能为空");
    return -1;
  }
  const OptionalText password = form::TextOf(password_.GetText());
  if (!password) {
    ShowMessagePopup(*host(), u"密码不能为空");
    return 1;
  }
  // The copy's is_save keeps its default until SaveLogin fills it in.
  submitted_ = {.email = email, .password = password};
  CRequestInfo login;
  BuildLoginRequest(login, email, password);
  RunRequestUnderWait(login);
  return 0;
}

// The check box is read now and not at Submit, so a change made while the request runs still
// counts, whereas later edits to the two text boxes do not.
void CLoginPage::SaveLogin() {
  CLoginModel& login = CDataCenter::GetInstance().login;
  login.remembered = submitted_;
  login.remembered.is_save = auto_login_.IsChecked();
  login.SaveLoginInfo();
}

}  // namespace vemla
