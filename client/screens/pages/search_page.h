// The keyword box with its button, the line that tells how many videos were found, the user's
// recent keywords as links, and one list that shows the service's hot ranking or the results of a
// search, page by page.
#pragma once

#include "client/screens/nav_history.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/keyword_list.h"
#include "client/ui/lists/video_browse_list.h"
#include "client/ui/skin_edit.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CSearchPage : public CFramedPage, private ListRole, private FormRole, private KeywordRole {
 public:
  CSearchPage() : CFramedPage({.back = false, .title = u"搜索"}) {}

  int Create(platform::Window& host) override;
  int GetHistoryPos() const override { return list_.GetScrollPos(); }
  ListRole* list() override { return this; }
  FormRole* form() override { return this; }
  KeywordRole* keywords() override { return this; }

  const CVideoBrowseList& rows() const { return list_; }
  const CSkinEdit& keyword_box() const { return keyword_box_; }
  const CSkinLabel& result_text() const { return result_text_; }
  const CSkinLabel& list_title() const { return list_title_; }
  const CKeywordList& keyword_links() const { return keyword_links_; }

 private:
  /// Searches for the keyword in the box.
  int Submit() override;
  void OnKeywordChosen(const platform::OptionalText& keyword) override;
  int FillList() override;
  void EndListLoading() override;
  void LoadThumbs(int first) override;
  void OnThumbArrived(const platform::Payload& record) override;
  void LoadNextPage() override;
  void LayoutContent(const Rect& page) override;

  /// Whether the shared list still holds the list of the page's entry.
  static bool ModelHoldsOwnList();
  void Search(const std::u16string& keyword, CNavHistory::Mode mode);
  void RefreshKeywords();
  void SetResultText(const std::u16string& text);

  CSkinImage search_area_;
  CSkinEdit keyword_box_;
  CSkinButton search_button_;
  CSkinLabel result_text_;
  CSkinImage splitters_[2];
  CSkinImage list_title_background_;
  CKeywordList keyword_links_;
  CSkinLabel list_title_;
  CVideoBrowseList list_;
  int shown_generation_ = -1;
};

}  // namespace vemla
