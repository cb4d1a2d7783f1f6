// One comment in full over the dimmed screen: the commenter's picture, a header with the nickname
// and the time, wrapped to as many lines as it needs, and the text, which scrolls when it is long.
// Only the close button ends it.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/screens/popups/popup_panel.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_image.h"
#include "client/ui/text_label.h"

namespace vemla {

class CCommentPopup : public CPopupPanel {
 public:
  static constexpr int kType = 7;

  CCommentPopup() : CPopupPanel(kFrame) {}

  /// The comment to show, set before the popup runs; the record stays the model's.
  void SetComment(std::shared_ptr<const CCommentInfo> comment) { comment_ = std::move(comment); }

  void Release() override;

 private:
  void CreateContent(platform::Window& host) override;
  void LayoutContent(const Rect& frame) override;

  std::shared_ptr<const CCommentInfo> comment_;
  CSkinImage picture_;
  CTextLabel header_;
  CScrollText text_;
};

/// Runs the comment popup with the comment; the result is the close button's.
int ShowCommentPopup(platform::Window& owner, std::shared_ptr<const CCommentInfo> comment);

}  // namespace vemla
