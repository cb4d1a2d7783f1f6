// The form on which the user signs in with an e-mail address and a password. It is filled in
// from the remembered login, and its check box decides whether the next start signs in by itself.
#pragma once

#include "client/model/account_records.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/check_box.h"
#include "client/ui/skin_edit.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CLoginPage : public CFramedPage, private FormRole, private SignInRole {
 public:
  CLoginPage() : CFramedPage({.content_panel = true, .title = u"登录"}) {}

  int Create(platform::Window& host) override;
  FormRole* form() override { return this; }
  SignInRole* sign_in() override { return this; }

  /// 0 when the request went out, -1 without an e-mail address, 1 without a password.
  int Submit() override;
  /// Remembers the login that was sent, with the check box's choice.
  void SaveLogin() override;

  CSkinEdit& email() { return email_; }
  CSkinEdit& password() { return password_; }

 private:
  void LayoutContent(const Rect& page) override;

  CColorBox photo_frame_;
  CSkinImage photo_;
  CSkinLabel email_label_;
  CSkinLabel password_label_;
  CSkinEdit email_;
  CSkinEdit password_;
  CSkinCheckBox auto_login_;
  CSkinButton login_;
  CSkinButton register_;
  /// What the last Submit sent: the boxes may have changed by the time the reply comes.
  CLoginInfo submitted_;
};

}  // namespace vemla
