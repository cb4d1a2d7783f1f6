// The thumbnail list of videos on the featured page, a channel's video list, the favourites, the
// watched history and the search results. A row shows the picture, the title on up to two lines,
// the duration and play count, and the rating in stars. A tap sends WM_VIDEO_CHOSEN with the
// video; the list asks for thumbnails from its first visible row and for more videos when it is
// let go of past its end.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

/// The stars of a rating, owned by the list and shared by its rows.
struct StarPictures {
  platform::Image unlit;
  platform::Image lit;
};

class CVideoBrowseItem final : public CRecordRow<CVideoInfo> {
 public:
  static constexpr Size kCanvas = {440, 100};
  static constexpr Rect kPicture = {10, 10, 116, 90};
  static constexpr Rect kTitle = {126, 10, 430, 62};
  static constexpr Rect kInfo = {126, 72, 320, 90};
  static constexpr Rect kStars = {320, 69, 430, 86};
  static constexpr platform::Font kTitleFont = {22, platform::Font::kBold};
  static constexpr platform::Font kInfoFont = {18, platform::Font::kBold};

  explicit CVideoBrowseItem(const StarPictures* stars) : stars_(stars) {}

  void Choose() const override;

 private:
  Rect PictureRect() const override { return kPicture; }
  Size CanvasSize() const override { return kCanvas; }
  void Paint(Canvas& canvas, bool selected) override;

  const StarPictures* stars_;
};

class CVideoBrowseList final : public CRowList<CVideoBrowseItem> {
 public:
  CVideoBrowseList();
  ~CVideoBrowseList() override { Release(); }

  /// Also makes the loading row.
  int Create(platform::Window& host) override;
  /// -1 when there is no picture. Shared by the rows from then on.
  int SetStarNormalImage(std::u16string_view path);
  int SetStarSelImage(std::u16string_view path);

  void Release() override;

 private:
  std::unique_ptr<CVideoBrowseItem> MakeRow(std::shared_ptr<CVideoInfo> video) const override;

  StarPictures stars_;
};

}  // namespace vemla
