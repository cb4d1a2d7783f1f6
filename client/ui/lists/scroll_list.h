// What every list of records shares: rows that the pen selects and taps, kinetic scrolling, the
// page's background under the rows, a thin scroll bar, and, in lists that load their records a
// page at a time, a loading row and the notices that ask for pictures and for more records. A
// concrete list adds its row and its stated differences.
#pragma once

#include <memory>
#include <vector>

#include "client/ui/fitted_picture.h"
#include "client/ui/mem_canvas.h"
#include "client/ui/scrolling_ctrl.h"

namespace vemla {

/// A row or tile. Each state is painted once into a canvas of its own and afterwards only copied;
/// the list frees the canvases of the rows that it doesn't show.
class CListRow : public CSkinCtrl {
 public:
  /// The list whose rectangle clips the row. Not owned.
  void SetOwner(const CSkinCtrl* list) { owner_ = list; }
  /// The list's row backgrounds, not owned: a new canvas starts as a copy of the state's one.
  void SetBackgrounds(const CMemCanvas* normal, const CMemCanvas* selected) {
    backgrounds_[0] = normal;
    backgrounds_[1] = selected;
  }
  bool HasCanvases() const { return canvases_[0].IsCreated() || canvases_[1].IsCreated(); }
  void FreeCanvases();

  /// A pen lifted there, after a tap, chooses the row.
  bool Chosen(Point point) const { return GetState() == ElementState::Selected && HitTest(point); }
  /// Sends the row's message with its record. The handler may destroy the list and the row, so
  /// this is the list's last act.
  virtual void Choose() const = 0;

  void Release() override;
  /// The list clips the copy to its rectangle.
  void Draw(Canvas& canvas) override;
  /// Only the part that the list shows.
  void Redraw() override;

 protected:
  /// The rectangle inside the row that the picture fills.
  virtual Rect PictureRect() const = 0;
  virtual Size CanvasSize() const = 0;
  /// Paints a new canvas of that look.
  virtual void Paint(Canvas& canvas, bool selected) = 0;
  /// Calls the painter with each state canvas that exists, so that a part can be painted again.
  template <class Painter>
  void RepaintCanvases(const Painter& paint) {
    for (bool selected : {true, false}) {
      if (Canvas* canvas = canvases_[selected].canvas()) paint(*canvas, selected);
    }
  }

  /// 0, or -1 for no bytes or bytes that are no picture: the row then shows none.
  int SetPictureFromBuffer(platform::ByteView bytes);
  /// The picture from the record's bytes, else the default one.
  void SetPicture(platform::ByteView bytes, const FittedPicture& fallback);
  /// A thumbnail that has arrived: the row shows it from its next paint on.
  void TakeArrivedPicture(platform::ByteView bytes);
  void DrawPicture(Canvas& canvas) const { picture_.Draw(canvas, PictureRect()); }
  /// The state's background, whole or a part of it in its place.
  void PaintBackground(Canvas& canvas, bool selected) const;
  void PaintBackground(Canvas& canvas, bool selected, const Rect& part) const;

 private:
  FittedPicture picture_;
  CMemCanvas canvases_[2];  // normal, selected
  const CMemCanvas* backgrounds_[2] = {};
  const CSkinCtrl* owner_ = nullptr;
};

/// A row that shows one record, which it keeps alive.
template <class Record>
class CRecordRow : public CListRow {
 public:
  using RecordType = Record;

  const std::shared_ptr<Record>& record() const { return record_; }

  /// Shows the record's picture, or the default one until the record gets its own.
  void SetRecord(std::shared_ptr<Record> record, const FittedPicture& fallback) {
    if (!record) return;
    record_ = std::move(record);
    SetPicture(record_->picture, fallback);
  }

  /// Only for the row's own record, once it has its picture.
  void OnImageArrived(const Record* record) {
    if (record_ && record == record_.get() && record_->HasPicture()) {
      TakeArrivedPicture(record_->picture);
    }
  }

  void Release() override {
    record_.reset();
    CListRow::Release();
  }

 protected:
  std::shared_ptr<Record> record_;
};

/// The notices of a list, by message; 0 for none.
struct ListNotices {
  /// Names the first row that shows, from which the page loads pictures.
  platform::MessageId first_visible = 0;
  /// Asks for the next page of records; a list with it has a loading row.
  platform::MessageId load_more = 0;
  /// Every layout names the first row that shows, unless a load is pending.
  bool layout_reports = false;
};

/// The rows of a line, each `extent` long along the axis, `gap` apart and `inset` from the sides.
struct RowGeometry {
  int extent = 100;
  int gap = 10;
  int inset = 20;
};

class CScrollList : public CScrollingCtrl {
 public:
  /// The page's background, not owned; the list copies its own rectangle of it under the rows.
  void SetBackgroundCanvas(const CMemCanvas* background) { background_ = background; }
  /// The rows' backgrounds, each drawn once at the picture's own size; -1 when there is no
  /// picture (the rows then show none).
  int SetItemBkNormal(std::u16string_view path) { return LoadShared(normal_bk_, path); }
  int SetItemBkSelected(std::u16string_view path) { return LoadShared(selected_bk_, path); }

  int GetCount() const { return static_cast<int>(rows_.size()); }
  CListRow& row(int index) const { return *rows_[index]; }
  /// Stops the motion and takes every row away; the content returns to its start.
  void RemoveAll();
  int GetSelectedIndex() const { return selected_; }

  /// A next page has been asked for, or the first one is still on its way: the list shows its
  /// loading row after the last one. Clearing it names the first row that shows.
  void SetLoadPending(bool pending);
  bool load_pending() const { return load_pending_; }
  /// The offset that the navigation history keeps, restored before the next layout.
  int GetScrollPos() const { return scroller_.offset(); }
  void SetScrollPos(int offset) { scroller_.SetOffset(offset); }
  /// Null in lists that don't load pages.
  const CListRow* loading_row() const { return loading_row_.get(); }

  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  void Layout() override;

 protected:
  CScrollList(ListNotices notices, ScrollAxis axis, RowGeometry geometry = {});

  /// Gives the row its host, owner and id, its index.
  void Append(std::unique_ptr<CListRow> row);
  void SetLoadingRow(std::unique_ptr<CListRow> row);
  const CMemCanvas* background() const { return background_; }
  int LoadShared(CMemCanvas& canvas, std::u16string_view path);
  /// The skin's picture that the rows show until theirs arrives: loaded and scaled once, for all.
  const FittedPicture& DefaultPicture(std::u16string_view file, const Rect& area) const;

  /// The length of the content along the axis.
  virtual int ContentExtent(int rows) const;
  /// Places the rows, and the loading row while it shows, from the start of the content.
  virtual void PlaceRows(int start);
  /// What lies under the rows.
  virtual void DrawGround(Canvas& canvas);

  template <class Row, class Call>
  void ForEachRow(const Call& call) const {
    for (const auto& row : rows_) call(static_cast<Row&>(*row));
  }

 private:
  void OnDraggedOut() override { Deselect(); }
  void OnSettled() override { PostFirstVisible(); }
  void OnReleasedPastEnd() override;

  void PostFirstVisible() const;
  void Deselect();
  bool Shows(const CListRow& row) const;
  bool ShowsLoadingRow() const { return loading_row_ && load_pending_; }
  void DrawRow(CListRow& row, Canvas& canvas) const;

  ListNotices notices_;
  RowGeometry geometry_;
  CMemCanvas normal_bk_;
  CMemCanvas selected_bk_;
  const CMemCanvas* background_ = nullptr;
  std::vector<std::unique_ptr<CListRow>> rows_;
  std::unique_ptr<CListRow> loading_row_;
  mutable FittedPicture default_picture_;
  int selected_ = -1;
  bool load_pending_;
};

/// A list of rows of one kind, each showing a record.
template <class Row>
class CRowList : public CScrollList {
 public:
  using Record = typename Row::RecordType;

  /// -1 for none. Neither lays out nor draws.
  int AddItem(std::shared_ptr<Record> record) {
    if (!record) return -1;
    Append(MakeRow(std::move(record)));
    return 0;
  }
  /// The row of that record shows the picture that it has got.
  void OnImageArrived(const Record* record) {
    ForEachRow<Row>([&](Row& row) { row.OnImageArrived(record); });
  }
  Row& item(int index) const { return static_cast<Row&>(row(index)); }

 protected:
  using CScrollList::CScrollList;

  virtual std::unique_ptr<Row> MakeRow(std::shared_ptr<Record> record) const = 0;
  /// The row that shows while a page of records is on its way.
  void MakeLoadingRow(std::shared_ptr<Record> record) { SetLoadingRow(MakeRow(std::move(record))); }
};

}  // namespace vemla
