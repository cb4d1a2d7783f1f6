// The form that shares the current video by e-mail: the sender's name, the recipients and the
// prepared message, which the service sends.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_edit.h"

namespace vemla {

class CMailSharePage : public CFramedPage, private FormRole {
 public:
  CMailSharePage() : CFramedPage({.content_panel = true, .title = u"邮件分享"}) {}

  int Create(platform::Window& host) override;
  FormRole* form() override { return this; }

  /// 0 when the mail went out; else the user was told which field is missing.
  int Submit() override;

  CSkinEdit& name() { return name_; }
  CTextView& body() { return body_; }

 private:
  void LayoutContent(const Rect& page) override;

  CSkinLabel name_label_;
  CSkinLabel recipients_label_;
  CSkinLabel body_label_;
  CSkinEdit name_;
  CSkinEdit recipients_;
  CTextView body_;
  CSkinButton send_;
};

}  // namespace vemla
