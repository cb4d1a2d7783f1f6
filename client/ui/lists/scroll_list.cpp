#include "client/ui/lists/scroll_list.h"

#include <utility>

#include "client/ui/skin_files.h"
#include "platform/core/message_loop.h"

namespace vemla {

// Rows.

void CListRow::FreeCanvases() {
  canvases_[0].Free();
  canvases_[1].Free();
}

void CListRow::Release() {
  FreeCanvases();
  picture_ = {};
  owner_ = nullptr;
  backgrounds_[0] = backgrounds_[1] = nullptr;
  CSkinCtrl::Release();
}

void CListRow::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  const bool selected = GetState() == ElementState::Selected;
  CMemCanvas& look = canvases_[selected];
  if (!look.IsCreated()) {
    look.Create(CanvasSize());
    if (!look.IsCreated()) return;
    Paint(*look.canvas(), selected);
  }
  const Rect part = Rect::At({}, GetRect().size()).Intersection(look.GetRect());
  look.CopyTo(canvas, part, part.Moved(GetRect().origin()));
}

void CListRow::Redraw() {
  if (host() && owner_) host()->Invalidate(GetRect().Intersection(owner_->GetRect()));
}

void CListRow::PaintBackground(Canvas& canvas, bool selected) const {
  if (const CMemCanvas* background = backgrounds_[selected]) {
    PaintBackground(canvas, selected, background->GetRect());
  }
}

void CListRow::PaintBackground(Canvas& canvas, bool selected, const Rect& part) const {
  if (const CMemCanvas* background = backgrounds_[selected]) background->CopyTo(canvas, part);
}

int CListRow::SetPictureFromBuffer(platform::ByteView bytes) {
  picture_ = FittedPicture(bytes, PictureRect().size());
  return picture_ ? 0 : -1;
}

void CListRow::SetPicture(platform::ByteView bytes, const FittedPicture& fallback) {
  if (!bytes.empty()) {
    SetPictureFromBuffer(bytes);
  } else {
    picture_ = fallback;
  }
}

void CListRow::TakeArrivedPicture(platform::ByteView bytes) {
  SetPictureFromBuffer(bytes);
  // Painted afresh when next shown; a row out of view has nothing to paint.
  FreeCanvases();
  Redraw();
}

// The list.

CScrollList::CScrollList(ListNotices notices, ScrollAxis axis, RowGeometry geometry)
    : CScrollingCtrl({.axis = axis}),
      notices_(notices),
      geometry_(geometry),
      load_pending_(notices.load_more != 0) {}

int CScrollList::LoadShared(CMemCanvas& canvas, std::u16string_view path) {
  const platform::Image picture = LoadPicture(path);
  if (!picture) return -1;
  canvas.Create(picture.size());
  if (Canvas* surface = canvas.canvas()) surface->Draw(picture, Point{});
  return 0;
}

const FittedPicture& CScrollList::DefaultPicture(std::u16string_view file, const Rect& area) const {
  if (!default_picture_) {
    const platform::Image picture = LoadPicture(SkinFile(file));
    if (picture) default_picture_ = FittedPicture(picture.Scaled(area.size()));
  }
  return default_picture_;
}

void CScrollList::Append(std::unique_ptr<CListRow> row) {
  if (host()) row->Create(*host());
  row->SetOwner(this);
  row->SetBackgrounds(&normal_bk_, &selected_bk_);
  row->SetId(GetCount());
  rows_.push_back(std::move(row));
}

void CScrollList::SetLoadingRow(std::unique_ptr<CListRow> row) {
  if (host()) row->Create(*host());
  row->SetOwner(this);
  row->SetBackgrounds(&normal_bk_, &selected_bk_);
  loading_row_ = std::move(row);
}

void CScrollList::RemoveAll() {
  scroller_.StopFling();
  for (auto& row : rows_) {
    row->Release();
    // The row may be the one whose click is being handled.
    platform::DestroyLater(std::shared_ptr<CListRow>(std::move(row)));
  }
  rows_.clear();
  selected_ = -1;
  scroller_.SetOffset(0);
}

void CScrollList::SetLoadPending(bool pending) {
  if (!notices_.load_more) return;
  load_pending_ = pending;
  if (!pending) PostFirstVisible();
}

void CScrollList::Release() {
  RemoveAll();
  loading_row_.reset();
  default_picture_ = {};
  normal_bk_.Free();
  selected_bk_.Free();
  background_ = nullptr;
  // The load-pending flag stays as it was.
  CScrollingCtrl::Release();
}

void CScrollList::PostFirstVisible() const {
  if (!notices_.first_visible || load_pending_) return;
  const int start = scroller_.axis() == ScrollAxis::Vertical ? GetRect().top : GetRect().left;
  int first = 0;
  for (; first < GetCount(); ++first) {
    const Rect& row = rows_[first]->GetRect();
    if ((scroller_.axis() == ScrollAxis::Vertical ? row.bottom : row.right) > start) break;
  }
  Post(notices_.first_visible, first);
}

void CScrollList::Deselect() {
  if (selected_ < 0 || selected_ >= GetCount()) return;
  CListRow& row = *rows_[std::exchange(selected_, -1)];
  row.SetState(ElementState::Normal);
  row.Redraw();
}

void CScrollList::OnPenDown(const PenEvent& pen) {
  // The handlers of the calls that stopping serves may also take the rows away.
  if (IsDisabled() || !StopMotion()) return;
  for (int i = 0; i < GetCount(); ++i) {
    if (!rows_[i]->HitTest(pen.point)) continue;
    Deselect();
    selected_ = i;
    rows_[i]->SetState(ElementState::Selected);
    rows_[i]->Redraw();
    break;
  }
  scroller_.Press(pen);
}

void CScrollList::OnPenUp(const PenEvent& pen) {
  if (IsDisabled()) return;
  bool tap = true;
  if (scroller_.scrollable()) {
    tap = scroller_.Lift(pen) == KineticScroller::Release::Tap;
  } else {
    scroller_.ClearPen();
  }
  const CListRow* chosen = nullptr;
  if (tap && selected_ >= 0 && selected_ < GetCount() && rows_[selected_]->Chosen(pen.point)) {
    chosen = rows_[selected_].get();
  }
  Deselect();
  if (chosen) chosen->Choose();
}

void CScrollList::OnReleasedPastEnd() {
  if (!notices_.load_more || load_pending_) return;
  load_pending_ = true;
  Post(notices_.load_more);
}

int CScrollList::ContentExtent(int rows) const {
  return rows > 0 ? rows * (geometry_.extent + geometry_.gap) - geometry_.gap : 0;
}

void CScrollList::PlaceRows(int start) {
  const Rect& view = GetRect();
  const auto place = [&](CListRow& row) {
    if (scroller_.axis() == ScrollAxis::Vertical) {
      row.SetRect({view.left + geometry_.inset, start, view.right - geometry_.inset,
                   start + geometry_.extent});
    } else {
      row.SetRect(
          {start, view.top, start + geometry_.extent, view.bottom - CSkinScrollBar::kThickness});
    }
    start += geometry_.extent + geometry_.gap;
  };
  for (const auto& row : rows_) place(*row);
  if (ShowsLoadingRow()) place(*loading_row_);
}

void CScrollList::Layout() {
  const Rect& view = GetRect();
  const bool vertical = scroller_.axis() == ScrollAxis::Vertical;
  if (view.height() <= 0) return;
  // The loading row's room counts even when there is no loading row to show in it.
  const int rows = GetCount() + (load_pending_ ? 1 : 0);
  scroller_.SetExtents(ContentExtent(rows), vertical ? view.height() : view.width());
  PlaceScrollBar();
  PlaceRows((vertical ? view.top : view.left) - scroller_.offset());
  if (notices_.layout_reports) PostFirstVisible();
}

bool CScrollList::Shows(const CListRow& row) const {
  const Rect& view = GetRect();
  const Rect& place = row.GetRect();
  return scroller_.axis() == ScrollAxis::Vertical
             ? place.bottom > view.top && place.top < view.bottom
             : place.right > view.left && place.left < view.right;
}

void CScrollList::DrawRow(CListRow& row, Canvas& canvas) const {
  if (Shows(row)) {
    row.Draw(canvas);
  } else {
    row.FreeCanvases();
  }
}

void CScrollList::DrawGround(Canvas& canvas) {
  if (background_ && background_->IsCreated()) {
    background_->CopyTo(canvas, GetRect());
  } else {
    canvas.Fill(GetRect(), platform::kBlack);
  }
}

void CScrollList::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  DrawGround(canvas);
  {
    const Canvas::Scope clip(canvas, GetRect());
    for (const auto& row : rows_) DrawRow(*row, canvas);
    if (ShowsLoadingRow()) DrawRow(*loading_row_, canvas);
  }
  scroll_bar_.Draw(canvas);
}

}  // namespace vemla
