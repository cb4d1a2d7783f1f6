/*
 * Builds the mail form from the user's nickname and a text prepared from the current video, and
 * turns its three fields into a share request on Submit. Create reads both records straight from
 * the model without a test, so my_space.user and video_detail.detail must be filled before the
 * page is created. All three fields are required, and the request goes out only when none is
 * empty.
 */
#include "client/screens/pages/mail_share_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/pages/share_text.h"
#include "client/screens/popups/popup_host.h"
#include "platform/gui/screen.h"

namespace vemla {

int CMailSharePage::Create(platform::Window& host) {
  CreateFrame(host);
  CDataCenter& model = CDataCenter::GetInstance();
  form::MakeLabel(name_label_, host, u"你的名字:");
  form::MakeLabel(recipients_label_, host, u"收件人:");
  form::MakeLabel(body_label_, host, u"正文:");
  form::MakeBox(name_, host, ValidationKind::SenderName, InputKind::Plain,
                model.my_space.user->nickname);
  form::MakeBox(recipients_, host, ValidationKind::None);
  recipients_.SetHint(u"邮箱地址以\",\"分隔");
  body_.Create(host);
  body_.SetTextColor(platform::kBlack);
  body_.SetFont(22, platform::Font::kBold);
  body_.SetValidationKind(ValidationKind::MessageBody);
  const CVideoDetail& video = *model.video_detail.detail;
  body_.SetText(ShareText(video.title, video.email_share_url));
  form::MakeButton(send_, host, CMD_SEND_MAIL, u"BtnSubmitNormal.png", u"BtnSubmitSel.png");
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{
           &name_label_, &recipients_label_, &body_label_, &name_, &recipients_, &body_, &send_}) {
    AddDrawn(*control);
  }
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&name_, &recipients_, &body_}) {
    AddPen(*control, ChildControls::Pen::Drags);
  }
  AddPen(send_);
  // A form requests nothing when it is shown again: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

// Rows are given as offsets from the page's top. A label is 28 high, its box starts 10 below it,
// and the next label follows 20 below the box: 87 to 115, 125 to 170, then 190.
void CMailSharePage::LayoutContent(const Rect& page) {
  constexpr Rect panel = page_frame::kContentPanel;
  const int left = panel.left + 30;
  const int right = panel.right - 30;
  const auto row = [&](int top, int bottom) {
    return Rect{left, page.top + top, right, page.top + bottom};
  };
  name_label_.SetRect(row(87, 115));
  name_.SetRect(row(125, 170));
  recipients_label_.SetRect(row(190, 218));
  recipients_.SetRect(row(228, 273));
  body_label_.SetRect(row(293, 321));
  // The body takes the height that is left. It ends 93 above the panel's bottom and the button
  // starts 83 above it, which keeps 10 between them.
  body_.SetRect({left, page.top + 331, right, panel.bottom - 93});
  send_.SetRect({panel.right - 122, panel.bottom - 83, right, panel.bottom - 30});
}

int CMailSharePage::Submit() {
  const OptionalText name = form::TextOf(name_.GetText());
  const OptionalText recipients = form::TextOf(recipients_.GetText());
  const OptionalText body = form::TextOf(body_.GetText());
  // Pairs the fields with their messages in screen order. The loop stops at the first empty one,
  // so the user is told of one field at a time.
  const std::pair<const OptionalText*, std::u16string_view> kRequired[] = {
      {&name, u"你的名字不能为空"},
      {&recipients, u"收件人不能为空"},
      {&body, u"邮件正文来能为空"},
  };
  for (const auto& [text, missing] : kRequired) {
    if (*text) continue;
    ShowMessagePopup(*host(), std::u16string(missing));
    return -1;
  }
  CRequestInfo share;
  BuildShareRequest(share, name, recipients, body);
  RunRequestUnderWait(share);
  return 0;
}

}  // namespace vemla
