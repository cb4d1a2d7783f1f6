/*
 * Fills one scrolling list from the data center and keeps it going page by page, with the row of
 * kKinds deciding where each step reads. Create fills the list at once for the watched history;
 * the other sources first pass ShowHeldOrRequest and are filled there only if it returns true.
 * FillList copies the model into the rows and ends the wait, also for an empty model. LoadNextPage
 * asks for the page after the one that the model holds.
 */
#include "client/screens/pages/video_list_pages.h"

#include <algorithm>

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/list_roles.h"
#include "client/screens/pages/list_rows.h"
#include "client/screens/pages/page_requests.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

// The rows have static storage, so a page can keep a reference to its own row for its whole life.
constexpr VideoListPageKind kKinds[] = {
    {PageType::Featured, u"精彩推荐", false, VideoSource::SharedList},
    {PageType::VideoList, {}, true, VideoSource::SharedList},
    {PageType::Favorites, u"我收藏的", true, VideoSource::Favorites},
    {PageType::History, u"我看过的", true, VideoSource::History},
};

// History would fall through to the shared list here, so FillList and LoadNextPage branch off for
// it before they call this.
const PagedListModel<CVideoInfo>& PagedModel(VideoSource source) {
  CDataCenter& model = CDataCenter::GetInstance();
  if (source == VideoSource::Favorites) return model.favorites;
  return model.video_list;
}

}  // namespace

// The type must be one of those in kKinds: the search result is dereferenced with no test for the
// end.
const VideoListPageKind& VideoListPageKindOf(PageType type) {
  return *std::ranges::find(kKinds, type, &VideoListPageKind::type);
}

void CreateVideoRows(CVideoBrowseList& rows, platform::Window& host, const CMemCanvas* background) {
  rows.Create(host);
  rows.SetItemBkNormal(SkinFile(u"VideoItemNormalBk.png"));
  rows.SetItemBkSelected(SkinFile(u"VideoItemSelBk.png"));
  rows.SetStarNormalImage(SkinFile(u"StarNormal.png"));
  rows.SetStarSelImage(SkinFile(u"StarSel.png"));
  rows.SetBackgroundCanvas(background);
}

CVideoListPages::CVideoListPages(const VideoListPageKind& kind)
    : CFramedPage({.back = kind.back, .title = kind.title}), kind_(kind) {}

int CVideoListPages::Create(platform::Window& host) {
  CreateFrame(host);
  CreateVideoRows(list_, host, background());
  AddDrawn(list_);
  AddPen(list_, ChildControls::Pen::Drags);

  CNavHistory& history = CNavHistory::GetInstance();
  // The watched history needs no request, so its pictures are started here, from row 0.
  if (kind_.source == VideoSource::History) {
    history.ClearCameBack();
    FillList();
    LoadListPictures(type(), 0);
    return 1;
  }
  const bool came_back = history.IsCameBack();
  // What the model holds now may be another list than the one that this page showed.
  if (came_back && !ModelHoldsOwnList()) history.ClearCameBack();
  if (!ShowHeldOrRequest()) return 1;
  if (kind_.type == PageType::VideoList && history.GetCurrent()) {
    CRequestManager::GetInstance().SetRequest(*history.GetCurrent());
  }
  FillList();
  return 1;
}

// Featured and VideoList fill the same video_list, so going back from a channel to the featured
// list can find the channel's videos there. No other row uses the model of Favorites or History,
// so these count as held. A shared list without a current history entry counts as not held.
bool CVideoListPages::ModelHoldsOwnList() const {
  const CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
  return kind_.source != VideoSource::SharedList ||
         (current && CDataCenter::GetInstance().video_list.Holds(*current));
}

void CVideoListPages::LayoutContent(const Rect& page) { list_.SetRect(page_frame::List(page)); }

void CVideoListPages::ShowRows() {
  EndListWait(list_);
  platform::Screen::SetWaitCursor(false);
}

int CVideoListPages::FillList() {
  if (kind_.source == VideoSource::History) return FillFromHistory();
  const auto& model = PagedModel(kind_.source);
  if (kind_.type == PageType::VideoList) {
    const CDataCenter& data = CDataCenter::GetInstance();
    const auto channel = data.columns.FindItemById(data.video_list.type_text);
    title().SetText(channel ? channel->title : OptionalText(u""));
    title().Redraw();
  }
  // The position is restored only when SyncRows returns 0 and there are items; after another
  // result this method leaves the scrolling alone.
  if (SyncRows(list_, model.items, shown_generation_) == 0 && !model.items.empty()) {
    RestoreListPosition(list_);
  }
  ShowRows();
  return model.items.empty() ? 1 : 0;
}

// Rebuilds all rows on each call, so a second call does not double them. Returns 1 for an empty
// history, else 0, as FillList does.
int CVideoListPages::FillFromHistory() {
  const auto& history = CDataCenter::GetInstance().watch_history.items();
  list_.RemoveAll();
  for (const auto& video : history) list_.AddItem(video);
  if (!history.empty()) RestoreListPosition(list_);
  ShowRows();
  return history.empty() ? 1 : 0;
}

void CVideoListPages::EndListLoading() { EndListWait(list_); }

void CVideoListPages::LoadThumbs(int first) { LoadListPictures(type(), first); }

void CVideoListPages::OnThumbArrived(const platform::Payload& record) {
  list_.OnImageArrived(record.As<CVideoInfo>().get());
}

// A call that sends no request must still end the list's wait, hence EndListLoading on both early
// returns.
void CVideoListPages::LoadNextPage() {
  if (kind_.source == VideoSource::History) return EndListLoading();
  const CPageInfo& paging = PagedModel(kind_.source).paging;
  if (!paging.HasNextPage()) return EndListLoading();
  CRequestInfo next;
  const int page = paging.page + 1;
  switch (kind_.type) {
    case PageType::Featured: BuildIndexRequest(next, page); break;
    case PageType::VideoList:
      BuildColumnRequest(next, CDataCenter::GetInstance().video_list.type_text, page);
      break;
    // Only Favorites gets here, as History has returned above.
    default: BuildMyFavorRequest(next, page); break;
  }
  // A later page goes to the request manager only: the history keeps page 0.
  RunRequestUnderWait(next);
}

}  // namespace vemla
