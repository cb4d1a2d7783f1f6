/*
 * Shows one model list under three tabs and keeps the tab bar, the model's kind and the rows in
 * step. A tab change empties the list and requests page 0, and LoadNextPage requests the page
 * after the one last reported. FillList takes over the records only if their kind matches the
 * current tab. Both of its ways out end the list's wait, without which the list could not ask for
 * more.
 */
#include "client/screens/pages/my_upload_page.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/pages/list_roles.h"
#include "client/screens/pages/list_rows.h"
#include "client/screens/pages/page_requests.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

struct UploadTab {
  std::u16string_view text;
  MyUploadKind kind;
  RequestType request;
};

// The tab's index is its id.
constexpr UploadTab kTabs[] = {
    {u"所有成功的", MyUploadKind::Published, RequestType::UploadSuccess},
    {u"正在处理的", MyUploadKind::Processing, RequestType::Uploading},
    {u"处理失败的", MyUploadKind::Failed, RequestType::UploadFail},
};

CMyUploadListModel& Model() { return CDataCenter::GetInstance().my_uploads; }

}  // namespace

int CMyUploadPage::Create(platform::Window& host) {
  CreateFrame(host);
  tab_bar_.Create(host);
  tab_bar_.SetFont(24, platform::Font::kBold);
  for (int id = 0; id < static_cast<int>(std::size(kTabs)); ++id) {
    tab_bar_.AddTab(std::u16string(kTabs[id].text), id);
  }
  // The kind is cast to a tab index here and in FillList, so MyUploadKind must number its values
  // in the order of kTabs.
  tab_bar_.SetCurrent(static_cast<int>(Model().kind));
  list_.Create(host);
  list_.SetItemBkNormal(SkinFile(u"VideoItemNormalBk.png"));
  list_.SetItemBkSelected(SkinFile(u"VideoItemSelBk.png"));
  list_.SetBackgroundCanvas(background());
  AddDrawn(tab_bar_);
  AddDrawn(list_);
  AddPen(tab_bar_);
  AddPen(list_, ChildControls::Pen::Drags);

  if (ShowHeldOrRequest()) {
    FillList();
  } else {
    // Kind and bar go to the first tab together, because FillList drops records whose kind differs
    // from the tab shown.
    Model().kind = MyUploadKind::Published;
    tab_bar_.SetCurrent(0);
  }
  return 1;
}

void CMyUploadPage::LayoutContent(const Rect& page) {
  tab_bar_.SetRect(page_frame::Tabs(page));
  list_.SetRect(page_frame::TabbedList(page));
}

int CMyUploadPage::FillList() {
  const CMyUploadListModel& model = Model();
  // A reply of another tab than the one on screen is not this list's.
  if (static_cast<int>(model.kind) != tab_bar_.GetCurrent()) {
    EndListLoading();
    platform::Screen::SetWaitCursor(false);
    return 1;
  }
  // Adds only what no row shows yet: with 30 rows and 60 records of the same generation, it
  // appends records 30 to 59.
  SyncRows(list_, model.items, shown_generation_);
  // Also when nothing new came: the list no longer waits.
  EndListLoading();
  platform::Screen::SetWaitCursor(false);
  return model.items.empty() ? 1 : 0;
}

void CMyUploadPage::EndListLoading() { EndListWait(list_); }

void CMyUploadPage::LoadThumbs(int first) { LoadListPictures(type(), first); }

void CMyUploadPage::OnThumbArrived(const platform::Payload& record) {
  list_.OnImageArrived(record.As<CMyUploadInfo>().get());
}

void CMyUploadPage::LoadNextPage() {
  const CPageInfo& paging = Model().paging;
  // No request follows the last page, so no reply would end the wait.
  if (!paging.HasNextPage()) return EndListLoading();
  const int tab = tab_bar_.GetCurrent();
  if (tab < 0 || tab >= static_cast<int>(std::size(kTabs))) return;
  Request(tab, paging.page + 1);
}

void CMyUploadPage::OnTabChanged(int tab) {
  if (tab < 0 || tab >= static_cast<int>(std::size(kTabs))) return;
  // The bar has marked it already when the tap came from it.
  tab_bar_.SetCurrent(tab);
  // Emptied before the request, so that the former tab's rows do not stand under the new tab while
  // it runs.
  ClearForNewList(list_);
  Request(tab, 0);
}

// Indexes kTabs unchecked; both callers test the tab's range first.
void CMyUploadPage::Request(int tab, int page) {
  CRequestInfo request;
  BuildMyUploadsRequest(request, kTabs[tab].request, page);
  RunRequestUnderWait(request);
}

}  // namespace vemla
