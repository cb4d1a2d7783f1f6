// The form on which the signed-in user scores the current video from 0 to 5 and comments on it.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/radio_list.h"
#include "client/ui/scrolling_text.h"

namespace vemla {

class CPostCommentPage : public CFramedPage, private FormRole {
 public:
  static constexpr int kHighestScore = 5;

  CPostCommentPage()
      : CFramedPage({.search = false, .content_panel = true, .title = u"发表评论"}) {}

  int Create(platform::Window& host) override;
  FormRole* form() override { return this; }

  /// 0 when the comment went out; else the user was told what is missing.
  int Submit() override;

 private:
  void LayoutContent(const Rect& page) override;
  /// The choices lie on the composed panel, which the first draw makes.
  void DrawBackground(Canvas& canvas) override;

  CSkinLabel score_label_;
  CSkinLabel comment_label_;
  CRadioList scores_;
  CTextView comment_;
  CSkinButton submit_;
};

}  // namespace vemla
