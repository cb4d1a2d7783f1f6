// The panel at the top of a video's detail page: the picture with a play sign over it, the title,
// the play count, the channel, the duration, the uploader and the rating. A tap on the picture
// posts WM_SKIN_COMMAND with CMD_PLAY_CLEAR, which plays the video.
#pragma once

#include <memory>

#include "client/model/content_records.h"
#include "client/model/reply_models.h"
#include "client/ui/fitted_picture.h"
#include "client/ui/mem_canvas.h"
#include "client/ui/skin_ctrl.h"
#include "client/ui/skin_files.h"

namespace vemla {

/// The detail page's play command.
inline constexpr int CMD_PLAY_CLEAR = 6;

class CVideoInfoPanel final : public CSkinCtrl {
 public:
  static constexpr Size kCanvas = {396, 125};
  static constexpr Rect kPicture = {0, 0, 120, 90};
  static constexpr Rect kPlayIcon = {30, 15, 90, 75};
  static constexpr Rect kTitle = {130, 0, 396, 50};
  static constexpr Rect kPlayCount = {130, 55, 270, 75};
  static constexpr Rect kChannel = {270, 55, 396, 75};
  static constexpr Rect kDuration = {130, 80, 396, 100};
  static constexpr Rect kUploader = {130, 105, 396, 125};
  static constexpr Point kStars = {5, 102};
  static constexpr platform::Font kTitleFont = {22, platform::Font::kBold};
  static constexpr platform::Font kDetailFont = {20, platform::Font::kBold};

  ~CVideoInfoPanel() override { Release(); }

  // -1 when the picture can't be loaded.
  int SetPlayImage(std::u16string_view path) { return LoadInto(play_icon_, path); }
  int SetStarNormalImage(std::u16string_view path) { return LoadInto(unlit_star_, path); }
  int SetStarSelImage(std::u16string_view path) { return LoadInto(lit_star_, path); }
  /// The detail page's background, not owned.
  void SetBackgroundCanvas(const CMemCanvas* background) { background_ = background; }
  /// Takes the channel's name from the channel with the video's channel id. Draws nothing, and a
  /// panel painted before stays as it was.
  void SetVideo(std::shared_ptr<CVideoDetail> video, const CColumnListModel& channels);
  /// The video's picture has come.
  void OnImageArrived();
  /// Where the play-count text ends and the channel's begins; a long count pushes it right.
  const Rect& play_count_rect() const { return play_count_; }
  const platform::OptionalText& channel_name() const { return channel_name_; }

  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;

 private:
  Rect PictureArea() const { return kPicture.Moved(GetRect().origin()); }
  void Paint(Canvas& canvas);
  void PaintPicture(Canvas& canvas) const;
  void PaintDetails(Canvas& canvas);

  FittedPicture picture_;
  platform::Image play_icon_;
  platform::Image unlit_star_;
  platform::Image lit_star_;
  CMemCanvas canvas_;
  const CMemCanvas* background_ = nullptr;
  platform::OptionalText channel_name_;
  std::shared_ptr<CVideoDetail> video_;
  Rect play_count_ = kPlayCount;
  Rect channel_ = kChannel;
  bool pressed_ = false;
};

}  // namespace vemla
