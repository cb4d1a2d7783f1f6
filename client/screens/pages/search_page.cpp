#include "client/screens/pages/search_page.h"

#include "client/model/data_center.h"
#include "client/model/url_encoding.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/pages/list_roles.h"
#include "client/screens/pages/list_rows.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/pages/video_list_pages.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/core/format.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

CRequestInfo RankingRequest() {
  return {.page_type = PageType::Search, .request_type = RequestType::RankingList};
}

}  // namespace

int CSearchPage::Create(platform::Window& host) {
  CreateFrame(host);
  CDataCenter& model = CDataCenter::GetInstance();
  for (CSkinImage* image :
       {&search_area_, &splitters_[0], &splitters_[1], &list_title_background_}) {
    image->Create(host);
    image->SetCopyBackground(true);
  }
  search_area_.SetImage(SkinFile(u"SearchBk.png"));
  splitters_[0].SetImage(SkinFile(u"Splitter.png"));
  splitters_[1].SetImage(SkinFile(u"Splitter.png"));
  list_title_background_.SetImage(SkinFile(u"SearchTitleBk.png"));

  keyword_box_.Create(host);
  keyword_box_.SetTextColor(platform::kBlack);
  keyword_box_.SetFont(24, platform::Font::kBold);
  keyword_box_.SetValidationKind(ValidationKind::SearchKeyword);
  keyword_box_.SetHint(Format(u"%d个视频", model.video_count.featured_total));
  search_button_.Create(host);
  search_button_.SetCopyBackground(true);
  InitSkinButton(search_button_, CMD_SUBMIT_SEARCH, SkinFile(u"BtnSearchCtrlNormal.png"),
                 SkinFile(u"BtnSearchCtrlSel.png"));
  for (CSkinLabel* label : {&result_text_, &list_title_}) {
    label->Create(host);
    label->SetFormat(CSkinLabel::kCentred);
    label->SetTextColor(platform::kWhite);
    label->SetFont(26, platform::Font::kHeavy);
  }
  keyword_links_.Create(host);
  keyword_links_.SetFont(24, platform::Font::kBold);
  keyword_links_.SetUnderlineFont(22, platform::Font::kBold);
  keyword_links_.SetTitle(u"我的搜索：");
  for (const auto& keyword : model.search_history.keywords()) keyword_links_.AddItem(keyword);
  CreateVideoRows(list_, host, background());

  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{
           &search_area_, &keyword_box_, &search_button_, &result_text_, &splitters_[0],
           &splitters_[1], &keyword_links_, &list_title_background_, &list_title_, &list_}) {
    AddDrawn(*control);
  }
  AddPen(keyword_box_, ChildControls::Pen::Drags);
  AddPen(search_button_);
  AddPen(keyword_links_);
  AddPen(list_, ChildControls::Pen::Drags);

  CNavHistory& history = CNavHistory::GetInstance();
  if (history.IsCameBack() && !ModelHoldsOwnList()) history.ClearCameBack();
  if (ShowHeldOrRequest()) FillList();
  return 1;
}

bool CSearchPage::ModelHoldsOwnList() {
  const CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
  return current && CDataCenter::GetInstance().video_list.Holds(*current);
}

void CSearchPage::LayoutContent(const Rect& page) {
  const int l = page.left;
  const int t = page.top;
  const int r = page.right;
  search_area_.SetRect({l, t + 62, r, t + 186});
  keyword_box_.SetRect({l + 20, t + 102, r - 122, t + 146});
  search_button_.SetRect({r - 112, t + 96, r - 20, t + 155});
  result_text_.SetRect({l, t + 155, r, t + 186});
  splitters_[0].SetRect({l, t + 186, r, t + 188});
  keyword_links_.SetRect({l, t + 188, r, t + 228});
  splitters_[1].SetRect({l, t + 228, r, t + 230});
  list_title_background_.SetRect({l, t + 230, r, t + 270});
  list_title_.SetRect({l, t + 230, r, t + 270});
  list_.SetRect({l, t + 280, r, page.bottom - 82});
}

void CSearchPage::SetResultText(const std::u16string& text) {
  result_text_.SetText(text);
  result_text_.Redraw();
}

void CSearchPage::RefreshKeywords() {
  keyword_links_.RemoveAll();
  for (const auto& keyword : CDataCenter::GetInstance().search_history.keywords()) {
    keyword_links_.AddItem(keyword);
  }
  keyword_links_.Layout();
  keyword_links_.Redraw();
}

void CSearchPage::Search(const std::u16string& keyword, CNavHistory::Mode mode) {
  CRequestInfo search;
  BuildSearchRequest(search, keyword, 0);
  CNavHistory::GetInstance().SetCurrent(search, mode);
  RunRequestUnderWait(search);
}

int CSearchPage::Submit() {
  SetResultText(u" ");
  const OptionalText& keyword = keyword_box_.GetText();
  if (!keyword || keyword->empty()) {
    ShowMessagePopup(*host(), u"请输入搜索关键字");
    return -1;
  }
  const std::u16string searched = *keyword;
  ClearForNewList(list_);
  Search(searched, CNavHistory::Mode::Replace);
  CDataCenter::GetInstance().search_history.AddSearchKeyword(searched);
  RefreshKeywords();
  return 0;
}

void CSearchPage::OnKeywordChosen(const platform::OptionalText& keyword) {
  if (!keyword || keyword->empty()) return;
  const std::u16string searched = *keyword;
  keyword_box_.SetText(searched);
  keyword_box_.Layout();
  keyword_box_.Redraw();
  ClearForNewList(list_);
  // The list before can be gone back to.
  Search(searched, CNavHistory::Mode::Push);
}

int CSearchPage::FillList() {
  platform::Screen::SetWaitCursor(false);
  const CVideoListModel& model = CDataCenter::GetInstance().video_list;
  CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
  const bool ranking = !current || current->request_type != RequestType::Search;
  // Only the list that the entry asked for is shown; a reply of another kind just ends the wait.
  if (model.kind != (ranking ? VideoListKind::Ranking : VideoListKind::Search)) {
    EndListLoading();
    return 1;
  }
  const int kept = SyncRows(list_, model.items, shown_generation_);
  if (ranking) {
    list_title_.SetText(u"热门排行");
    list_title_.Redraw();
  } else {
    keyword_box_.SetText(current->list_key);
    keyword_box_.Layout();
    keyword_box_.Redraw();
    if (model.items.empty()) {
      SetResultText(u"抱歉，没找到相关视频");
      list_title_.SetText(u"热门排行");
      list_title_.Redraw();
      // The hot ranking instead, in place of the search. The list keeps waiting for it: ending
      // the wait now would ask for pictures, and so silence the ranking's reply.
      const CRequestInfo fallback = RankingRequest();
      CNavHistory::GetInstance().SetCurrent(fallback, CNavHistory::Mode::Replace);
      RunRequest(fallback);
      return 1;
    }
    SetResultText(Format(u"找到%d个相关视频", CDataCenter::GetInstance().video_count.search_total));
    list_title_.SetText(u"搜索结果");
    list_title_.Redraw();
  }
  if (kept == 0 && !model.items.empty()) RestoreListPosition(list_);
  // Ending the wait asks for the pictures of the rows that show.
  EndListLoading();
  return model.items.empty() ? 1 : 0;
}

void CSearchPage::EndListLoading() { EndListWait(list_); }

void CSearchPage::LoadThumbs(int first) { LoadListPictures(type(), first); }

void CSearchPage::OnThumbArrived(const platform::Payload& record) {
  list_.OnImageArrived(record.As<CVideoInfo>().get());
}

void CSearchPage::LoadNextPage() {
  const CVideoListModel& model = CDataCenter::GetInstance().video_list;
  const CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
  // The ranking comes in one page.
  if (!model.paging.HasNextPage() || !current || current->request_type != RequestType::Search) {
    return EndListLoading();
  }
  CRequestInfo next;
  BuildSearchPageRequest(next, *current, model.paging.page + 1);
  RunRequestUnderWait(next);
}

}  // namespace vemla
