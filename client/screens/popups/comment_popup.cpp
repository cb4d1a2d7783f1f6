/*
 * Builds the controls from the comment, then places the text under a header whose height is
 * measured at layout. ShowCommentPopup hands the comment over before RunPopup, because
 * CreateContent reads it only once.
 */
#include "client/screens/popups/comment_popup.h"

#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/core/format.h"

namespace vemla {
namespace {

constexpr Color kHeaderColor = ColorRef(0xC8C8C8);
constexpr int kInset = 10;
constexpr int kPictureSize = 80;
/// The text keeps clear of the close button on the frame's corner.
constexpr int kCornerClearance = 31;

}  // namespace

void CCommentPopup::CreateContent(platform::Window& host) {
  picture_.Create(host);
  picture_.SetCopyBackground(true);
  // The null test must come first, as the second operand reads the record. A picture that fails to
  // load also ends in the default one.
  if (!comment_ ||
      picture_.SetImageFromBuffer(comment_->picture, {kPictureSize, kPictureSize}) != 0) {
    picture_.SetImage(SkinFile(u"UserDefaultPhoto_2.png"));
  }
  header_.Create(host);
  header_.SetTextColor(kHeaderColor);
  header_.SetFont(20, platform::Font::kBold);
  text_.Create(host);
  text_.SetFont(22, platform::Font::kBold);
  text_.SetTextColor(platform::kWhite);
  if (comment_) {
    header_.SetText(Format(u"%s %s", comment_->nickname, comment_->publish_time));
    text_.SetText(comment_->content);
  }
  AddDrawn(picture_);
  AddDrawn(header_);
  AddDrawn(text_);
  AddPen(text_, ChildControls::Pen::Drags);
  ComposeUnder([this](const CMemCanvas* composed) { text_.SetBackgroundCanvas(composed); });
}

void CCommentPopup::LayoutContent(const Rect& frame) {
  picture_.SetRect(
      Rect::At({frame.left + kInset, frame.top + kInset}, {kPictureSize, kPictureSize}));
  // With frame.left at 0 the text column starts at 10 + 80 + 10 = 100.
  const int left = frame.left + kInset + kPictureSize + kInset;
  const int right = frame.right - kCornerClearance;
  // Measured at the width that the header gets below, so each extra line moves the text's top down
  // and shortens its area.
  const int height = header_.GetTextHeight(right - left);
  const int top = frame.top + kInset;
  header_.SetRect({left, top, right, top + height});
  text_.SetRect({left, top + height + kInset, right, frame.bottom - kInset});
}

// Drops only the popup's share of the record, which lives on while another owner holds it.
void CCommentPopup::Release() {
  comment_.reset();
  CPopupPanel::Release();
}

int ShowCommentPopup(platform::Window& owner, std::shared_ptr<const CCommentInfo> comment) {
  auto panel = std::make_unique<CCommentPopup>();
  panel->SetId(CCommentPopup::kType);
  panel->SetComment(std::move(comment));
  return RunPopup(owner, std::move(panel));
}

}  // namespace vemla
