// The tasks that bring the pictures of the records that a page shows: from the picture cache when
// a file holds one, else over HTTP, which then fills the cache. Each picture delivered is stored in
// its record and announced on the UI thread, in one call, with the record as the payload.
#pragma once

#include <string>
#include <string_view>

#include "client/model/picture_record.h"
#include "client/model/transfer_lists.h"
#include "client/net/background_task.h"

namespace vemla {

/// Which list a loader walks.
enum class PictureList {
  VideoList,
  Favorites,
  History,
  MyUploads,
  Commenters,
  Downloads,
  ChannelIcons,
  RelatedThumbs,
  VideoPicture,
  UserPicture,
};

/// The message with which each picture of the list is announced.
platform::MessageId ArrivalMessage(PictureList list);

enum class PictureResult { Fetched = 0, ExchangeFailed = 2, NoBody = 3 };

class CPictureLoader : public CBackgroundTask {
 public:
  static constexpr int kPositionsPerRun = 6;
  static constexpr int kAttempts = 2;

  void SetStartIndex(int start) { start_ = start; }
  void SetTab(TransferTab tab) { tab_ = tab; }

 protected:
  explicit CPictureLoader(PictureList list) : list_(list) {}
  void Run() override;

 private:
  struct Job;
  std::vector<Job> CollectJobs();
  void LoadItemPicture(Job& job);
  PictureResult FetchAndCachePicture(Job& job);
  /// Stores the picture in its record and announces it, unless a stop came first.
  void Deliver(Job& job);

  PictureList list_;
  int start_ = 0;
  TransferTab tab_ = TransferTab::Unfinished;
  std::u16string user_agent_;
};

template <PictureList kList>
class CLoaderOf final : public CPictureLoader {
 public:
  CLoaderOf() : CPictureLoader(kList) {}
  /// The run must end while the whole task is still there.
  ~CLoaderOf() override { Stop(); }
};

using CVideoListThumbLoader = CLoaderOf<PictureList::VideoList>;
using CFavoriteThumbLoader = CLoaderOf<PictureList::Favorites>;
using CHistoryThumbLoader = CLoaderOf<PictureList::History>;
using CMyUploadThumbLoader = CLoaderOf<PictureList::MyUploads>;
using CCommenterPictureLoader = CLoaderOf<PictureList::Commenters>;
using CDownloadThumbLoader = CLoaderOf<PictureList::Downloads>;
using CChannelIconLoader = CLoaderOf<PictureList::ChannelIcons>;
using CRelatedThumbLoader = CLoaderOf<PictureList::RelatedThumbs>;
using CVideoPictureLoader = CLoaderOf<PictureList::VideoPicture>;
/// The signed-in user's picture, which is not cached.
using CPictureFetchTask = CLoaderOf<PictureList::UserPicture>;

/// Empties the picture cache, and always says so.
class CClearCacheTask final : public CBackgroundTask {
 public:
  ~CClearCacheTask() override { Stop(); }

 protected:
  void Run() override;
};

}  // namespace vemla
