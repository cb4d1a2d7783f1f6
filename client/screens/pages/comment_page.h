// The comments of the video on the detail page, thirty to a page, each with the commenter's
// picture, name, time and text. A tapped comment opens in full in the comment popup; the
// PutComment button leads to the form for a new one.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/comment_list.h"

namespace vemla {

class CCommentPage : public CFramedPage, private ListRole {
 public:
  CCommentPage() : CFramedPage({.search = false, .title = u"详细评论"}) {}

  int Create(platform::Window& host) override;
  ListRole* list() override { return this; }

  const CCommentList& rows() const { return list_; }

 private:
  int FillList() override;
  void EndListLoading() override;
  void LoadThumbs(int first) override;
  void OnThumbArrived(const platform::Payload& record) override;
  void LoadNextPage() override;
  void LayoutContent(const Rect& page) override;

  CSkinButton put_comment_;
  CCommentList list_;
  int shown_generation_ = -1;
};

}  // namespace vemla
