#include "client/screens/pages/register_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/popups/popup_host.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

struct RowLook {
  std::u16string_view label;
  ValidationKind kind;
  InputKind input;
};

constexpr RowLook kRowLooks[] = {
    {u"邮箱", ValidationKind::Email, InputKind::Plain},
    {u"昵称", ValidationKind::Nickname, InputKind::Plain},
    {u"手机", ValidationKind::MobileNumber, InputKind::Digits},
    {u"密码", ValidationKind::Password, InputKind::Password},
    {u"确认密码", ValidationKind::PasswordRepeated, InputKind::Password},
    {u"验证码", ValidationKind::None, InputKind::Plain},
};
static_assert(std::size(kRowLooks) == CRegisterPage::kRows);

}  // namespace

int CRegisterPage::Create(platform::Window& host) {
  CreateFrame(host);
  subtitle_.Create(host);
  subtitle_.SetFont(32, platform::Font::kHeavy);
  subtitle_.SetFormat(CSkinLabel::kCentred);
  subtitle_.SetText(u"做一个有身份的栗舟");
  subtitle_.SetTextColor(platform::kWhite);
  subtitle_.SetOutlineColor(platform::kBlack);
  AddDrawn(subtitle_);
  for (int row = 0; row < kRows; ++row) {
    const RowLook& look = kRowLooks[row];
    form::MakeLabel(labels_[row], host, look.label, form::kRight);
    form::MakeBox(boxes_[row], host, look.kind, look.input);
    AddDrawn(labels_[row]);
    AddDrawn(boxes_[row]);
  }
  code_picture_.Create(host);
  form::MakeButton(register_, host, CMD_SUBMIT_REGISTRATION, u"BtnRegNormal.png", u"BtnRegSel.png");
  AddDrawn(code_picture_);
  AddDrawn(register_);
  for (CSkinEdit& box : boxes_) AddPen(box, ChildControls::Pen::Drags);
  AddPen(code_picture_);
  AddPen(register_);

  CRequestManager::GetInstance().RequestAuthCode();
  // A form requests nothing when it is shown again: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CRegisterPage::LayoutContent(const Rect&) {
  constexpr Rect panel = page_frame::kContentPanel;
  subtitle_.SetRect({panel.left, panel.top + 35, panel.right, panel.top + 75});
  Rect label = {panel.left + 30, panel.top + 110, panel.left + 140, panel.top + 155};
  for (int row = 0; row < kRows; ++row) {
    labels_[row].SetRect(label);
    const int right = row == Code ? panel.right - 130 : panel.right - 30;
    boxes_[row].SetRect({label.right + 20, label.top, right, label.bottom});
    if (row != Code) label = form::Shifted(label, 0, label.height() + 25);
  }
  const Rect code = boxes_[Code].GetRect();
  code_picture_.SetRect({code.right + 10, code.top, panel.right - 30, code.bottom});
  register_.SetRect({panel.right - 122, code.bottom + 25, panel.right - 30, code.bottom + 78});
}

void CRegisterPage::OnPenDown(const PenEvent& pen) {
  // The repeated password is checked against the password as it stands now.
  if (boxes_[PasswordAgain].GetRect().Contains(pen.point)) {
    if (const OptionalText password = form::TextOf(boxes_[Password].GetText())) {
      boxes_[PasswordAgain].SetPrompt(password);
    }
  }
  CFramedPage::OnPenDown(pen);
}

int CRegisterPage::Submit() {
  struct Check {
    Row row;
    std::u16string_view missing;
  };
  constexpr Check kRequired[] = {
      {Email, u"邮件地址不能为空"},
      {Nickname, u"昵称不能为空"},
      {Password, u"密码不能为空"},
      {PasswordAgain, u"请重复输入密码"},
  };
  const auto text = [this](Row row) { return form::TextOf(boxes_[row].GetText()); };
  const auto refuse = [this](std::u16string_view message) {
    ShowMessagePopup(*host(), std::u16string(message));
    return -1;
  };
  for (const auto& [row, missing] : kRequired) {
    if (!text(row)) return refuse(missing);
  }
  if (text(Password) != text(PasswordAgain)) return refuse(u"两次密码不相同");
  if (!text(Code)) return refuse(u"请输入验证码");

  submitted_ = {.email = text(Email), .password = text(Password)};
  CRequestInfo registration;
  BuildRegisterRequest(registration, text(Email), text(Nickname), text(Mobile), text(Password),
                       text(Code));
  RunRequestUnderWait(registration);
  return 0;
}

void CRegisterPage::ShowAuthCode() {
  code_picture_.SetImageData(CDataCenter::GetInstance().auth_code.picture);
  code_picture_.Redraw();
}

void CRegisterPage::SaveLogin() {
  CLoginModel& login = CDataCenter::GetInstance().login;
  login.remembered = submitted_;
  login.remembered.is_save = true;
  login.SaveLoginInfo();
}

}  // namespace vemla
