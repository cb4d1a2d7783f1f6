#include "client/ui/lists/transfer_list.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/progress_bar.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

constexpr Color kTitleColors[] = {ColorRef(0xFFFFFF), ColorRef(0x000000)};
constexpr Color kProgressColors[] = {ColorRef(0x969696), ColorRef(0x373737)};

/// How much of a row's bar the counts fill.
int BarFill(const ByteCounts& counts) {
  return FillWidth(counts.done_bytes, counts.total_bytes, CTransferItem::kBar.width());
}

}  // namespace

void CTransferItem::Bind(std::shared_ptr<TransferRecord> record, const FittedPicture& fallback,
                         bool shows_thumbnail) {
  if (!record) return;
  fill_width_ = BarFill(*record);
  if (shows_thumbnail) {
    SetRecord(std::move(record), fallback);
  } else {
    record_ = std::move(record);
    SetPicture({}, fallback);
  }
}

void CTransferItem::UpdateProgress(const TransferRecord* record) {
  if (!record_ || record != record_.get()) return;
  const int width = BarFill(*record_);
  const bool bar_changed = width != fill_width_;
  fill_width_ = width;
  RepaintCanvases([&](Canvas& canvas, bool selected) {
    PaintProgressText(canvas, selected);
    if (bar_changed) PaintBar(canvas);
  });
  Redraw();
}

void CTransferItem::Release() {
  fill_width_ = 0;
  CRecordRow::Release();
}

void CTransferItem::Paint(Canvas& canvas, bool selected) {
  PaintBackground(canvas, selected);
  DrawPicture(canvas);
  if (!record_) return;
  if (record_->title) {
    DrawTwoLines(canvas, *record_->title, kTitle, {kTitleFont, kTitleColors[selected]});
  }
  PaintProgressText(canvas, selected);
  PaintBar(canvas);
  PaintSign(canvas, selected);
}

void CTransferItem::PaintProgressText(Canvas& canvas, bool selected) const {
  if (!record_) return;
  PaintBackground(canvas, selected, kProgressText);
  canvas.DrawText(ProgressText(record_->done_bytes, record_->total_bytes), kProgressText,
                  {kProgressFont, kProgressColors[selected], {.align = platform::Align::Right}});
}

void CTransferItem::PaintBar(Canvas& canvas) const {
  if (!record_ || !pictures_) return;
  pictures_->bar.CopyTo(canvas, pictures_->bar.GetRect(), kBar);
  if (fill_width_ > 0) {
    pictures_->fill.CopyTo(canvas, pictures_->fill.GetRect(),
                           {kBar.left, kBar.top, kBar.left + fill_width_, kBar.bottom});
  }
}

void CTransferItem::PaintSign(Canvas& canvas, bool selected) const {
  if (!record_ || !pictures_) return;
  PaintBackground(canvas, selected, kSign);
  const auto state = static_cast<std::size_t>(record_->state);
  if (state < pictures_->signs.size()) canvas.Draw(pictures_->signs[state], kSign);
}

void CDownloadItem::Choose() const {
  Send(WM_DOWNLOAD_TASK_CHOSEN, 0, std::static_pointer_cast<CDownloadInfo>(record_));
}

void CUploadTaskItem::Choose() const {
  Send(WM_UPLOAD_TASK_CHOSEN, 0, std::static_pointer_cast<CUploadInfo>(record_));
}

template <class Row>
int CTransferList<Row>::SetStatusSigns(const std::array<std::u16string_view, 5>& paths) {
  std::vector<platform::Image> signs;
  for (std::u16string_view path : paths) {
    signs.push_back(LoadPicture(path));
    if (!signs.back()) return -1;
  }
  pictures_.signs = std::move(signs);
  return 0;
}

template class CTransferList<CDownloadItem>;
template class CTransferList<CUploadTaskItem>;

CDownloadList::CDownloadList()
    : CTransferList({.first_visible = WM_LOAD_THUMBS}, ScrollAxis::Vertical) {}

std::unique_ptr<CDownloadItem> CDownloadList::MakeRow(
    std::shared_ptr<CDownloadInfo> download) const {
  auto row = std::make_unique<CDownloadItem>(&pictures_);
  row->SetDownload(std::move(download),
                   DefaultPicture(u"DefaultImage.png", CTransferItem::kPicture));
  return row;
}

CUploadTaskList::CUploadTaskList() : CTransferList({}, ScrollAxis::Vertical) {}

std::unique_ptr<CUploadTaskItem> CUploadTaskList::MakeRow(
    std::shared_ptr<CUploadInfo> upload) const {
  auto row = std::make_unique<CUploadTaskItem>(&pictures_);
  row->SetUpload(std::move(upload), DefaultPicture(u"DefaultImage.png", CTransferItem::kPicture));
  return row;
}

}  // namespace vemla
