#include "client/net/picture_loaders.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "client/model/data_center.h"
#include "client/model/whole_file.h"
#include "client/net/connection_manager.h"
#include "client/net/file_names.h"
#include "client/net/http_status.h"
#include "client/net/task_messages.h"
#include "platform/core/paths.h"

namespace vemla {
namespace {

/// How a list's pictures are named in the cache and announced.
struct ListRow {
  platform::MessageId message;
  std::u16string_view prefix;  ///< Empty: the pictures are not cached.
  std::u16string_view extension;
  bool record_as_payload = true;
};

// In the order of PictureList.
constexpr ListRow kLists[] = {
    {WM_THUMB_DONE, u"videos_", u".jpg"},
    {WM_THUMB_DONE, u"videos_", u".jpg"},
    {WM_THUMB_DONE, u"videos_", u".jpg"},
    {WM_THUMB_DONE, u"videos_", u".jpg"},
    {WM_COMMENTER_PICTURE_DONE, u"users_", u".jpg"},
    {WM_DOWNLOAD_THUMB_DONE, u"videos_", u".jpg"},
    {WM_CHANNEL_ICON_DONE, u"columns_", u".png"},
    {WM_RELATED_THUMB_DONE, u"video_", u".jpg"},
    {WM_VIDEO_PICTURE_DONE, u"videos_", u".jpg", false},
    {WM_USER_PICTURE_DONE, u"", u"", false},
};
static_assert(std::size(kLists) == static_cast<std::size_t>(PictureList::UserPicture) + 1);

/// The records of a paged list that a run looks at.
template <class Record>
std::span<const std::shared_ptr<Record>> Window(const Records<Record>& records, int start) {
  if (start < 0 || start >= static_cast<int>(records.size())) return {};
  const auto count =
      std::min<std::size_t>(records.size() - start, CPictureLoader::kPositionsPerRun);
  return std::span(records).subspan(start, count);
}

/// Deletes the files of the cache that match, until a stop.
void DeleteCacheFiles(std::u16string_view extension, const CBackgroundTask& task) {
  const auto folder = platform::HostPath(platform::kCacheFolder);
  if (!folder) return;
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
    // A folder is no cache file, and stays.
    if (entry.is_directory(error)) continue;
    if (extension.empty() || entry.path().extension().u16string() == extension) {
      files.push_back(entry.path());
    }
  }
  for (const auto& file : files) {
    if (task.stopped()) return;
    std::filesystem::remove(file, error);
  }
}

/// Whether the cache's disk has room for so many bytes, as a failed write can't tell.
bool HasRoomFor(std::size_t bytes) {
  const auto folder = platform::HostPath(platform::kCacheFolder);
  std::error_code error;
  const auto space =
      folder ? std::filesystem::space(*folder, error) : std::filesystem::space_info{};
  return !error && space.available > bytes;
}

}  // namespace

struct CPictureLoader::Job {
  std::shared_ptr<PictureRecord> record;
  platform::Payload payload;
  OptionalText url;
  std::u16string cache_path;  ///< Empty for no cache file.
  Bytes picture;
};

std::vector<CPictureLoader::Job> CPictureLoader::CollectJobs() {
  std::vector<Job> jobs;
  const ListRow& row = kLists[static_cast<int>(list_)];
  const auto add = [&]<class Record>(const std::shared_ptr<Record>& record,
                                     const OptionalText& key) {
    if (record->HasPicture()) return;
    Job job{.record = record, .url = record->picture_url};
    if (row.record_as_payload) job.payload = platform::Payload(record);
    // Without a key there is no name that is the record's own.
    if (!row.prefix.empty() && key) {
      job.cache_path =
          std::u16string(platform::kCacheFolder) + CacheFileName(row.prefix, *key, row.extension);
    }
    jobs.push_back(std::move(job));
  };
  const auto add_all = [&](const auto& records, auto key) {
    for (const auto& record : records) add(record, (*record).*key);
  };

  ApplyOnUiThread([&] {
    auto& model = CDataCenter::GetInstance();
    user_agent_ = OrEmpty(model.identity.params.ua);
    switch (list_) {
      case PictureList::VideoList:
        add_all(Window(model.video_list.items.records(), start_), &CVideoInfo::item_id);
        break;
      case PictureList::Favorites:
        add_all(Window(model.favorites.items.records(), start_), &CVideoInfo::item_id);
        break;
      case PictureList::History:
        add_all(Window(model.watch_history.items(), start_), &CVideoInfo::item_id);
        break;
      case PictureList::MyUploads:
        // Only published videos have a picture yet.
        if (model.my_uploads.kind != MyUploadKind::Published) break;
        add_all(Window(model.my_uploads.items.records(), start_), &CMyUploadInfo::item_id);
        break;
      case PictureList::Commenters:
        add_all(Window(model.comments.items.records(), start_), &CCommentInfo::nickname);
        break;
      case PictureList::Downloads: {
        // The rows of the tab shown, which hold no deleted download.
        const auto rows = model.downloads.DownloadsOf(tab_);
        add_all(Window(rows, start_), &CDownloadInfo::item_id);
        break;
      }
      case PictureList::ChannelIcons:
        add_all(model.columns.items.records(), &CColumnInfo::id);
        break;
      case PictureList::RelatedThumbs:
        add_all(model.related.items.records(), &CRelatedVideoInfo::item_id);
        break;
      case PictureList::VideoPicture:
        add(model.video_detail.detail, model.video_detail.detail->item_id);
        break;
      case PictureList::UserPicture: add(model.my_space.user, std::nullopt); break;
    }
  });
  return jobs;
}

void CPictureLoader::Run() {
  auto jobs = CollectJobs();
  for (auto& job : jobs) {
    if (stopped()) return;
    LoadItemPicture(job);
  }
}

void CPictureLoader::LoadItemPicture(Job& job) {
  // An empty file is no picture: it can only be the trace of a failure.
  if (!job.cache_path.empty() && ReadFileAll(job.cache_path, job.picture) == FileResult::Ok &&
      !job.picture.empty()) {
    Deliver(job);
    return;
  }
  if (!CConnectionManager::GetInstance().Connect() || !job.url) return;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (stopped()) return;
    if (FetchAndCachePicture(job) == PictureResult::Fetched) {
      Deliver(job);
      return;
    }
  }
}

PictureResult CPictureLoader::FetchAndCachePicture(Job& job) {
  const auto proxy = CConnectionManager::GetInstance().GetProxy();
  const auto code =
      http_.Request(*job.url, proxy, HttpMethod::Get, user_agent_, {}, kMostPictureBytes);
  const auto status = http_.Status().value_or(0);
  job.picture = http_.TakeBody();
  // An error page is no picture, and neither is nothing.
  if (code != HttpCode::Ok || !IsHttpSuccess(status)) {
    return PictureResult::ExchangeFailed;
  }
  if (job.picture.empty()) return PictureResult::NoBody;
  // A picture that can't be cached is still shown; only a full disk makes room.
  if (!job.cache_path.empty() && WriteFileAll(job.cache_path, job.picture) != FileResult::Ok &&
      !HasRoomFor(job.picture.size())) {
    DeleteCacheFiles(u".jpg", *this);
    static_cast<void>(WriteFileAll(job.cache_path, job.picture));
  }
  return PictureResult::Fetched;
}

void CPictureLoader::Deliver(Job& job) {
  const ListRow& row = kLists[static_cast<int>(list_)];
  ApplyOnUiThread([&] {
    if (job.record->HasPicture()) return;
    job.record->picture = std::move(job.picture);
    window().Send({.id = row.message, .payload = job.payload});
  });
}

platform::MessageId ArrivalMessage(PictureList list) {
  return kLists[static_cast<int>(list)].message;
}

void CClearCacheTask::Run() {
  DeleteCacheFiles(u"", *this);
  window().Post({.id = WM_CACHE_CLEARED});
}

}  // namespace vemla
