#include "client/screens/pages/post_comment_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/core/format.h"
#include "platform/gui/screen.h"

namespace vemla {

int CPostCommentPage::Create(platform::Window& host) {
  CreateFrame(host);
  form::MakeLabel(score_label_, host, u"打个分先:");
  form::MakeLabel(comment_label_, host, u"添加评论:");
  scores_.Create(host);
  scores_.SetFont(24, platform::Font::kBold);
  scores_.SetRowHeight(CRadioList::kDefaultRowHeight);
  scores_.SetCheckImage(SkinFile(u"RadioCheck.png"));
  scores_.SetUncheckImage(SkinFile(u"RadioUnCheck.png"));
  for (int score = 0; score <= kHighestScore; ++score) scores_.AddItem(Format(u"%d 分", score));
  comment_.Create(host);
  comment_.SetTextColor(platform::kBlack);
  comment_.SetFont(22, platform::Font::kBold);
  comment_.SetValidationKind(ValidationKind::Comment);
  form::MakeButton(submit_, host, CMD_SUBMIT_COMMENT, u"BtnSubmitNormal.png", u"BtnSubmitSel.png");
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&score_label_, &comment_label_,
                                                              &scores_, &comment_, &submit_}) {
    AddDrawn(*control);
  }
  AddPen(scores_, ChildControls::Pen::Drags);
  AddPen(comment_, ChildControls::Pen::Drags);
  AddPen(submit_);
  // A form requests nothing when it is shown again: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CPostCommentPage::LayoutContent(const Rect&) {
  constexpr Rect panel = page_frame::kContentPanel;
  const int left = panel.left + 30;
  const int right = panel.right - 30;
  score_label_.SetRect({left, panel.top + 30, right, panel.top + 58});
  scores_.SetRect({left, panel.top + 68, right, panel.top + 168});
  comment_label_.SetRect({left, panel.top + 188, right, panel.top + 216});
  comment_.SetRect({left, panel.top + 226, right, panel.bottom - 93});
  submit_.SetRect({panel.right - 122, panel.bottom - 83, right, panel.bottom - 30});
}

void CPostCommentPage::DrawBackground(Canvas& canvas) {
  CFramedPage::DrawBackground(canvas);
  scores_.SetBackgroundCanvas(composed_background());
}

int CPostCommentPage::Submit() {
  const int score = scores_.GetSelected();
  if (score < 0 || score > kHighestScore) {
    ShowMessagePopup(*host(), u"请选择一个分数");
    return -1;
  }
  const OptionalText text = form::TextOf(comment_.GetText());
  if (!text) {
    ShowMessagePopup(*host(), u"评论内容不能为空");
    return -1;
  }
  CRequestInfo comment;
  BuildPutCommentRequest(comment, CDataCenter::GetInstance().video_detail.detail->item_id, text,
                         score);
  RunRequestUnderWait(comment);
  return 0;
}

}  // namespace vemla
