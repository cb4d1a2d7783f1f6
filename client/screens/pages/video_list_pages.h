// The four pages that show a scrolling list of videos: the featured list, a channel's videos, the
// user's favourites and the watched history. They differ only in a row of the table in the .cpp:
// title, buttons, the model that they show, the next page's request and the picture loader.
#pragma once

#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/video_browse_list.h"

namespace vemla {

enum class VideoSource { SharedList, Favorites, History };

struct VideoListPageKind {
  PageType type;
  std::u16string_view title;  ///< Empty for a channel's videos, whose title is the channel's.
  bool back;
  VideoSource source;
};

class CVideoListPages : public CFramedPage, private ListRole {
 public:
  explicit CVideoListPages(const VideoListPageKind& kind);

  int Create(platform::Window& host) override;
  int GetHistoryPos() const override { return list_.GetScrollPos(); }
  ListRole* list() override { return this; }

  const CVideoBrowseList& rows() const { return list_; }

 private:
  int FillList() override;
  void EndListLoading() override;
  void LoadThumbs(int first) override;
  void OnThumbArrived(const platform::Payload& record) override;
  void LoadNextPage() override;
  void LayoutContent(const Rect& page) override;

  /// Whether the shared list still holds what this page showed, for a page shown again by Back.
  bool ModelHoldsOwnList() const;
  int FillFromHistory();
  void ShowRows();

  const VideoListPageKind& kind_;
  CVideoBrowseList list_;
  int shown_generation_ = -1;
};

/// Creates a list of videos in the look that every list of videos has, over the page's background.
void CreateVideoRows(CVideoBrowseList& rows, platform::Window& host, const CMemCanvas* background);

const VideoListPageKind& VideoListPageKindOf(PageType type);

}  // namespace vemla
