/*
 * Shows a video's comments in a list that grows page by page, with a button for writing one.
 * Create fills the list at once when the model's comments may be shown again. FillList copies the
 * model's rows into the list and ends the wait, and LoadNextPage asks for the page after the last
 * one held.
 */
#include "client/screens/pages/comment_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/pages/list_roles.h"
#include "client/screens/pages/list_rows.h"
#include "client/screens/pages/page_requests.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {

int CCommentPage::Create(platform::Window& host) {
  CreateFrame(host);
  put_comment_.Create(host);
  put_comment_.SetCopyBackground(true);
  InitSkinButton(put_comment_, CMD_PUT_COMMENT, SkinFile(u"BtnPutCommentNormal.png"),
                 SkinFile(u"BtnPutCommentSel.png"));
  list_.Create(host);
  list_.SetItemBkNormal(SkinFile(u"VideoItemNormalBk.png"));
  list_.SetItemBkSelected(SkinFile(u"VideoItemSelBk.png"));
  list_.SetBackgroundCanvas(background());
  AddDrawn(list_);
  AddDrawn(put_comment_);
  AddPen(put_comment_);
  AddPen(list_, ChildControls::Pen::Drags);
  if (ShowHeldOrRequest()) FillList();
  return 1;
}

void CCommentPage::LayoutContent(const Rect& page) {
  put_comment_.SetRect(page_frame::SearchButton(page));
  list_.SetRect(page_frame::List(page));
}

// Returns 1 when the model holds no comments and 0 otherwise.
int CCommentPage::FillList() {
  const auto& comments = CDataCenter::GetInstance().comments.items;
  SyncRows(list_, comments, shown_generation_);
  // Also when the reply brought nothing new: the wait is over.
  EndListLoading();
  platform::Screen::SetWaitCursor(false);
  return comments.empty() ? 1 : 0;
}

void CCommentPage::EndListLoading() { EndListWait(list_); }

void CCommentPage::LoadThumbs(int first) { LoadListPictures(type(), first); }

void CCommentPage::OnThumbArrived(const platform::Payload& record) {
  list_.OnImageArrived(record.As<CCommentInfo>().get());
}

// With page 0 held, this requests page 1. After the last page there is no request whose reply
// could end the list's wait, so it ends here. The model must still hold the video's details, whose
// item_id the request needs.
void CCommentPage::LoadNextPage() {
  const CDataCenter& model = CDataCenter::GetInstance();
  const CPageInfo& paging = model.comments.paging;
  if (!paging.HasNextPage()) return EndListLoading();
  CRequestInfo next;
  BuildGetCommentRequest(next, model.video_detail.detail->item_id, paging.page + 1);
  // A later page goes to the request manager only: the history keeps page 0.
  RunRequestUnderWait(next);
}

}  // namespace vemla
