/*
 * Lays the channel tiles out in a grid that scrolls vertically. ContentExtent and PlaceRows must
 * agree on the height of a grid row, a tile and its gap, or the scrolling range would not match
 * the tiles.
 */
#include "client/ui/lists/column_list.h"

#include "client/ui/ui_messages.h"

namespace vemla {

void CColumnItem::Choose() const { Send(WM_COLUMN_CHOSEN, 0, record_); }

void CColumnItem::Paint(Canvas& canvas, bool selected) {
  PaintBackground(canvas, selected);
  DrawPicture(canvas);
}

CColumnList::CColumnList() : CRowList({}, ScrollAxis::Vertical) {}

std::unique_ptr<CColumnItem> CColumnList::MakeRow(std::shared_ptr<CColumnInfo> column) const {
  auto tile = std::make_unique<CColumnItem>();
  tile->SetRecord(std::move(column), FittedPicture());
  return tile;
}

int CColumnList::ContentExtent(int tiles) const {
  // Rounded up: three tiles take two rows, 2 * (90 + 10) + 10 = 210 pixels.
  const int rows = (tiles + kColumns - 1) / kColumns;
  return rows > 0 ? rows * (kTile.height + kGap) + kGap : 0;
}

void CColumnList::PlaceRows(int top) {
  const Rect& view = GetRect();
  // The margins left and right of the columns and between them are equal.
  const int margin = (view.width() - kColumns * kTile.width) / (kColumns + 1);
  // In a view 480 wide the margin is 100 / 3 = 33, so the columns start at 33 and 256.
  for (int i = 0; i < GetCount(); ++i) {
    const int column = i % kColumns;
    row(i).SetRect(Rect::At({view.left + margin + column * (margin + kTile.width), top}, kTile));
    if (column == kColumns - 1) top += kTile.height + kGap;
  }
}

}  // namespace vemla
