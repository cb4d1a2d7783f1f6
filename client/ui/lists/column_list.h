// The grid of channels on the channel page: two tiles side by side per row, each the channel's
// icon on a tile background. A tap sends WM_COLUMN_CHOSEN with the channel. The icons arrive one
// by one after the tiles; the list sends no notices.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

class CColumnItem final : public CRecordRow<CColumnInfo> {
 public:
  static constexpr Size kCanvas = {190, 90};
  static constexpr Rect kIcon = {20, 10, 170, 80};

  void Choose() const override;

 private:
  Rect PictureRect() const override { return kIcon; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;
};

/// Without icon bytes a tile shows its background alone.
class CColumnList final : public CRowList<CColumnItem> {
 public:
  static constexpr int kColumns = 2;
  static constexpr int kGap = 10;
  static constexpr Size kTile = CColumnItem::kCanvas;

  CColumnList();
  ~CColumnList() override { Release(); }

 private:
  std::unique_ptr<CColumnItem> MakeRow(std::shared_ptr<CColumnInfo> column) const override;
  int ContentExtent(int tiles) const override;
  void PlaceRows(int top) override;
};

}  // namespace vemla
