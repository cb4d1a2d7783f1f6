// The lists of the download and upload manager pages. A row shows the picture, the title on up to
// two lines, the bytes moved as "1.50/3.00MB", a progress bar and a sign for the transfer's state;
// a tap sends the row's record. Progress repaints only the text and, when the fill changes, the
// bar.
#pragma once

#include <array>
#include <memory>

#include "client/model/transfer_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

/// The progress bar and the state signs, owned by the list and shared by its rows.
struct TransferPictures {
  CMemCanvas bar;
  CMemCanvas fill;
  /// By transfer state, from Running to Finished; empty until all are loaded.
  std::vector<platform::Image> signs;
};

class CTransferItem : public CRecordRow<TransferRecord> {
 public:
  static constexpr Size kCanvas = {440, 100};
  static constexpr Rect kPicture = {10, 10, 116, 90};
  static constexpr Rect kTitle = {126, 10, 430, 56};
  static constexpr Rect kProgressText = {126, 61, 405, 79};
  static constexpr Rect kBar = {126, 81, 405, 90};
  static constexpr Rect kSign = {412, 72, 430, 90};
  static constexpr platform::Font kTitleFont = {22, platform::Font::kBold};
  static constexpr platform::Font kProgressFont = {18, platform::Font::kBold};

  explicit CTransferItem(const TransferPictures* pictures) : pictures_(pictures) {}

  /// Only for the row's own record: the new counts reach both looks of the row.
  void UpdateProgress(const TransferRecord* record);
  int fill_width() const { return fill_width_; }

  void Release() override;

 protected:
  /// Takes the record's state and counts.
  void Bind(std::shared_ptr<TransferRecord> record, const FittedPicture& fallback,
            bool shows_thumbnail);

 private:
  Rect PictureRect() const override { return kPicture; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;
  void PaintProgressText(Canvas& canvas, bool selected) const;
  void PaintBar(Canvas& canvas) const;
  void PaintSign(Canvas& canvas, bool selected) const;

  const TransferPictures* pictures_;
  int fill_width_ = 0;
};

class CDownloadItem final : public CTransferItem {
 public:
  using RecordType = CDownloadInfo;
  using CTransferItem::CTransferItem;

  /// Its thumbnail once it has one, the default picture until then.
  void SetDownload(std::shared_ptr<CDownloadInfo> download, const FittedPicture& fallback) {
    Bind(std::move(download), fallback, true);
  }
  void Choose() const override;
};

class CUploadTaskItem final : public CTransferItem {
 public:
  using RecordType = CUploadInfo;
  using CTransferItem::CTransferItem;

  /// An upload has no thumbnail: always the default picture.
  void SetUpload(std::shared_ptr<CUploadInfo> upload, const FittedPicture& fallback) {
    Bind(std::move(upload), fallback, false);
  }
  void Choose() const override;
};

template <class Row>
class CTransferList : public CRowList<Row> {
 public:
  // -1 when the picture can't be loaded.
  int SetProgressBkImage(std::u16string_view path) { return this->LoadShared(pictures_.bar, path); }
  int SetProgressFillImage(std::u16string_view path) {
    return this->LoadShared(pictures_.fill, path);
  }
  /// By state: running, waiting, paused, failed, finished. -1, with the signs as they were, when
  /// any is missing.
  int SetStatusSigns(const std::array<std::u16string_view, 5>& paths);
  void UpdateProgress(const TransferRecord* record) {
    this->template ForEachRow<Row>([&](Row& row) { row.UpdateProgress(record); });
  }

  void Release() override {
    CRowList<Row>::Release();
    pictures_.bar.Free();
    pictures_.fill.Free();
    pictures_.signs.clear();
  }

 protected:
  using CRowList<Row>::CRowList;

  TransferPictures pictures_;
};

class CDownloadList final : public CTransferList<CDownloadItem> {
 public:
  CDownloadList();
  ~CDownloadList() override { Release(); }

 private:
  std::unique_ptr<CDownloadItem> MakeRow(std::shared_ptr<CDownloadInfo> download) const override;
};

class CUploadTaskList final : public CTransferList<CUploadTaskItem> {
 public:
  CUploadTaskList();
  ~CUploadTaskList() override { Release(); }

  /// Its rows show no thumbnails.
  void OnImageArrived(const CUploadInfo*) = delete;

 private:
  std::unique_ptr<CUploadTaskItem> MakeRow(std::shared_ptr<CUploadInfo> upload) const override;
};

}  // namespace vemla
