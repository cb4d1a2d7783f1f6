// The sideways strip of related videos on the detail page: tiles with the video's picture and its
// title on up to two lines. A tap sends WM_RELATED_CHOSEN with the video; the strip sends no
// notices.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

class CRelatedVideoItem final : public CRecordRow<CRelatedVideoInfo> {
 public:
  static constexpr Size kCanvas = {120, 142};
  static constexpr Rect kPicture = {0, 0, 120, 90};
  static constexpr Rect kTitle = {0, 95, 120, 142};
  static constexpr platform::Font kTitleFont = {20, platform::Font::kBold};

  /// The list's column of the page background, stretched under the tile. Not owned.
  explicit CRelatedVideoItem(const CMemCanvas* strip) : strip_(strip) {}

  void Choose() const override;

 private:
  Rect PictureRect() const override { return kPicture; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;

  const CMemCanvas* strip_;
};

class CRelatedVideoList final : public CRowList<CRelatedVideoItem> {
 public:
  static constexpr int kTileWidth = CRelatedVideoItem::kCanvas.width;
  static constexpr int kGap = 10;

  CRelatedVideoList();
  ~CRelatedVideoList() override { Release(); }

  void Release() override;

 private:
  std::unique_ptr<CRelatedVideoItem> MakeRow(
      std::shared_ptr<CRelatedVideoInfo> video) const override;
  /// The page's background, and a column of it that the tiles share as theirs.
  void DrawGround(Canvas& canvas) override;

  // Made on the first draw with a background; the tiles keep a pointer to it.
  mutable CMemCanvas strip_;
};

}  // namespace vemla
