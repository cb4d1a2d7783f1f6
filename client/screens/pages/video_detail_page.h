// One video: the panel with its picture and figures, the play, download, share and collect
// buttons, the description and tags, dig, bury and comments, and the strip of related videos.
// The data comes in a chain: the details, then the picture, then the related videos, then their
// pictures. The buttons only send their commands; the main dialog acts on them.
#pragma once

#include <array>

#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/related_video_list.h"
#include "client/ui/lists/video_info_panel.h"
#include "client/ui/scrolling_text.h"
#include "client/ui/skin_image.h"

namespace vemla {

class CVideoDetailPage : public CFramedPage, private DetailRole {
 public:
  /// The actions, in their order on the page.
  enum Action { kFluency, kClear, kDownload, kShare, kCollect, kComment, kUp, kDown, kActions };

  CVideoDetailPage() : CFramedPage({.content_panel = true, .title = u"视频详情"}) {}

  int Create(platform::Window& host) override;
  DetailRole* detail() override { return this; }

  bool loaded() const { return loaded_; }
  const CSkinButton& action(Action action) const { return actions_[action]; }
  const CRelatedVideoList& related() const { return related_; }

  /// What the description shows for the video.
  static std::u16string DescriptionOf(const CVideoDetail& video);

 private:
  void ShowDetail() override;
  void OnVideoPictureArrived() override;
  void ShowRelated() override;
  void OnRelatedThumbArrived(const platform::Payload& record) override;

  void LayoutContent(const Rect& page) override;
  /// The controls that draw over the panel copy it once it is composed.
  void DrawBackground(Canvas& canvas) override;
  /// Before the details come only the frame shows, and nothing but the frame answers the pen.
  void SetDetailControlsVisible(bool visible);
  /// Whether the model's details are those of the video of the page's entry.
  static bool HoldsOwnVideo();

  CVideoInfoPanel panel_;
  std::array<CSkinImage, 3> dividers_;
  std::array<CSkinButton, kActions> actions_;
  CScrollText description_;
  CSkinLabel related_label_;
  CRelatedVideoList related_;
  bool loaded_ = false;
};

}  // namespace vemla
