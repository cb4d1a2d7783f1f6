// The videos that the signed-in user has uploaded, one tab of them at a time: the thumbnail, the
// title on up to two lines, the publishing date and how far the service has got with the video. A
// tap sends WM_MYUPLOAD_CHOSEN with the record; the list asks for thumbnails and for more records
// as the video browse list does.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "client/model/content_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

/// What the service says of an upload's processing, or none.
std::optional<std::u16string_view> ProcessingStatus(const CMyUploadInfo& upload);

class CMyUploadItem final : public CRecordRow<CMyUploadInfo> {
 public:
  static constexpr Size kCanvas = {440, 100};
  static constexpr Rect kPicture = {10, 10, 116, 90};
  static constexpr Rect kTitle = {126, 10, 430, 62};
  static constexpr Rect kDate = {126, 72, 300, 90};
  static constexpr Rect kStatus = {300, 72, 430, 90};
  static constexpr platform::Font kTitleFont = {22, platform::Font::kBold};
  static constexpr platform::Font kInfoFont = {18, platform::Font::kBold};

  void Choose() const override;

 private:
  Rect PictureRect() const override { return kPicture; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;
};

class CMyUploadList final : public CRowList<CMyUploadItem> {
 public:
  CMyUploadList();
  ~CMyUploadList() override { Release(); }

  /// Also makes the loading row.
  int Create(platform::Window& host) override;

 private:
  std::unique_ptr<CMyUploadItem> MakeRow(std::shared_ptr<CMyUploadInfo> upload) const override;
};

}  // namespace vemla
