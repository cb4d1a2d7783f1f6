// The form on which a new user creates an account: e-mail, nickname, an optional mobile number,
// the password twice and the code of the verification picture that the service sends.
#pragma once

#include <array>

#include "client/model/account_records.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/skin_edit.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CRegisterPage : public CFramedPage, private FormRole, private SignInRole {
 public:
  enum Row { Email, Nickname, Mobile, Password, PasswordAgain, Code, kRows };

  CRegisterPage() : CFramedPage({.content_panel = true, .title = u"注册"}) {}

  int Create(platform::Window& host) override;
  void OnPenDown(const PenEvent& pen) override;
  FormRole* form() override { return this; }
  SignInRole* sign_in() override { return this; }

  /// 0 when the request went out, -1 when a check failed and the user was told which.
  int Submit() override;
  void ShowAuthCode() override;
  /// Remembers the login that was sent, to sign in by itself at the next start.
  void SaveLogin() override;

  CSkinEdit& box(Row row) { return boxes_[row]; }

 private:
  void LayoutContent(const Rect& page) override;

  CCaption subtitle_;
  std::array<CSkinLabel, kRows> labels_;
  std::array<CSkinEdit, kRows> boxes_;
  CBufferPicture code_picture_;
  CSkinButton register_;
  CLoginInfo submitted_;
};

}  // namespace vemla
