// The comments of a video: the commenter's picture, a header with the nickname and the time, and
// the comment on up to two lines. A tap sends WM_COMMENT_CHOSEN with the comment; the list asks
// for commenters' pictures from its first visible row and for more comments past its end.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

class CCommentItem final : public CRecordRow<CCommentInfo> {
 public:
  static constexpr Size kCanvas = {440, 100};
  static constexpr Rect kPicture = {10, 10, 90, 90};
  static constexpr Rect kHeader = {100, 10, 430, 32};
  static constexpr Rect kText = {100, 37, 430, 90};
  static constexpr platform::Font kHeaderFont = {20, platform::Font::kBold};
  static constexpr platform::Font kTextFont = {24, platform::Font::kBold};

  void Choose() const override;

 private:
  Rect PictureRect() const override { return kPicture; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;
};

class CCommentList final : public CRowList<CCommentItem> {
 public:
  CCommentList();
  ~CCommentList() override { Release(); }

  /// Also makes the loading row.
  int Create(platform::Window& host) override;

 private:
  std::unique_ptr<CCommentItem> MakeRow(std::shared_ptr<CCommentInfo> comment) const override;
};

}  // namespace vemla
