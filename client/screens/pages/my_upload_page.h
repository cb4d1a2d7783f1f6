// The videos that the signed-in user has uploaded, as the service reports them, in three tabs:
// published, still being processed and failed. One tab's list shows at a time, page by page.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/my_upload_list.h"
#include "client/ui/tab_bar.h"

namespace vemla {

class CMyUploadPage : public CFramedPage, private ListRole, private TabsRole {
 public:
  CMyUploadPage() : CFramedPage({.title = u"我上传的"}) {}

  int Create(platform::Window& host) override;
  ListRole* list() override { return this; }
  TabsRole* tabs() override { return this; }

  const CMyUploadList& rows() const { return list_; }
  const CTabBar& tab_bar() const { return tab_bar_; }

 private:
  int FillList() override;
  void EndListLoading() override;
  void LoadThumbs(int first) override;
  void OnThumbArrived(const platform::Payload& record) override;
  void LoadNextPage() override;
  void OnTabChanged(int tab) override;
  void LayoutContent(const Rect& page) override;

  /// Requests the tab's page, which goes to the request manager only: the history keeps its entry.
  void Request(int tab, int page);

  CTabBar tab_bar_;
  CMyUploadList list_;
  int shown_generation_ = -1;
};

}  // namespace vemla
