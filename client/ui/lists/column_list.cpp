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
  const int rows = (tiles + 1) / 2;
  return rows > 0 ? rows * (kTile.height + kGap) + kGap : 0;
}

void CColumnList::PlaceRows(int top) {
  const Rect& view = GetRect();
  const int margin = (view.width() - 2 * kTile.width) / 3;
  const int columns[] = {view.left + margin, view.left + 2 * margin + kTile.width};
  for (int i = 0; i < GetCount(); ++i) {
    row(i).SetRect(Rect::At({columns[i % 2], top}, kTile));
    if (i % 2 == 1) top += kTile.height + kGap;
  }
}

}  // namespace vemla
