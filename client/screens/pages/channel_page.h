// The grid of the service's channels, two to a row. The sign-in reply brought them; the page shows
// what the model holds and fetches their icons. A tapped channel opens its videos.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/column_list.h"

namespace vemla {

class CChannelPage : public CFramedPage, private ListRole {
 public:
  CChannelPage() : CFramedPage({.back = false, .title = u"频道"}) {}

  int Create(platform::Window& host) override;
  ListRole* list() override { return this; }

  const CColumnList& tiles() const { return list_; }

 private:
  int FillList() override;
  // The channels come in one reply, with no further pages.
  void EndListLoading() override {}
  void LoadThumbs(int) override {}
  void LoadNextPage() override {}
  void OnThumbArrived(const platform::Payload& record) override;
  void LayoutContent(const Rect& page) override { list_.SetRect(page_frame::List(page)); }

  CColumnList list_;
};

}  // namespace vemla
