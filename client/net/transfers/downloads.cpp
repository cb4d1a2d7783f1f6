/*
 * Turns the video whose details are shown into a waiting record with its own task, once its
 * address, the list and the free space allow it. Adding only queues the record; the download
 * scheduler starts the task later. Events about it come back through DispatchDownloadEvent, which
 * hands them, with what is particular to downloads, to the state machine shared with uploads.
 */
#include "client/net/transfers/downloads.h"

#include <algorithm>
#include <filesystem>

#include "client/model/data_center.h"
#include "client/net/transfers/download_names.h"
#include "client/net/transfers/download_task.h"
#include "platform/core/device.h"
#include "platform/core/paths.h"

namespace vemla {
namespace {

constexpr std::size_t kMaxStorageCards = 10;
constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kSpareKilobytes = 4096;
// The same as the spare alone, 4096 * 1024 = 4,194,304 bytes, so a video of unknown size needs as
// much room as one of size 0.
constexpr std::uint64_t kUnknownSizeSpace = 4 * 1024 * 1024;
constexpr std::u16string_view kDownloadFolder = u"VemlaDownload";

// Free space that can't be read counts as no room.
bool HasRoom(std::u16string_view folder, std::uint64_t required) {
  const auto free = platform::Device::Current()->FreeSpace(folder);
  return free && *free >= required;
}

}  // namespace

AddDownloadResult AddToDownloads(const platform::Mailbox& window, const TellUser& tell) {
  auto& model = CDataCenter::GetInstance();
  const CVideoDetail& detail = *model.video_detail.detail;
  const std::u16string_view url = OrEmpty(detail.download_url);
  if (url.empty() || url.starts_with(u"rtsp")) {
    tell(u"抱歉，该视频暂不支持下载！");
    return AddDownloadResult::NotDownloadable;
  }
  if (IsInDownloads(detail.item_id, tell)) return AddDownloadResult::Listed;
  const auto folder = ChooseDownloadFolder(RequiredSpace(detail.download_url_size));
  if (!folder) {
    tell(u"存储空间不足，无法下载");
    return AddDownloadResult::NoSpace;
  }

  auto item = std::make_shared<CDownloadInfo>();
  item->video_url = detail.download_url;
  item->title = detail.title;
  item->folder = *folder;
  item->file_name = DownloadFileName(detail.title, url);
  item->item_id = detail.item_id;
  item->picture_url = detail.picture_url;
  item->picture = detail.picture;
  // The task keeps a reference to the record that owns it, and its events need the record to be
  // held by a shared_ptr, so the record is made first and the task from it.
  item->SetTask(std::make_unique<CDownloadTask>(*item, window));
  item->state = TransferState::Waiting;
  model.downloads.AddDownload(std::move(item));
  tell(u"该视频已成功加到下载列表中");
  return AddDownloadResult::Added;
}

bool IsInDownloads(const OptionalText& item_id, const TellUser& tell) {
  const auto item = CDataCenter::GetInstance().downloads.FindDownloadByItemId(item_id);
  // A deleted record that is still found doesn't block adding the video again.
  if (!item || item->state == TransferState::Deleted) return false;
  tell(u"该视频已在下载列表中");
  return true;
}

std::uint64_t RequiredSpace(const OptionalText& size_kb) {
  if (!size_kb) return kUnknownSizeSpace;
  const auto kilobytes =
      static_cast<std::uint64_t>(std::max<std::int64_t>(0, LeadingInteger(*size_kb)));
  // A size beyond any card needs more room than there is.
  constexpr std::uint64_t kLargest = UINT64_MAX / kKilobyte - kSpareKilobytes;
  // Capping before the sum keeps both it and the product from wrapping. A size of 1000 gives (1000
  // + 4096) * 1024 = 5,218,304 bytes.
  return (std::min(kilobytes, kLargest) + kSpareKilobytes) * kKilobyte;
}

std::vector<std::u16string> EnumStorageCards() {
  std::vector<std::u16string> names;
  for (const auto& card : platform::Device::Current()->StorageCards()) {
    if (names.size() == kMaxStorageCards) break;
    // Read-only cards don't count towards the limit.
    if (!card.read_only) names.push_back(card.name);
  }
  return names;
}

std::optional<std::u16string> ChooseDownloadFolder(std::uint64_t required) {
  for (const auto& card : EnumStorageCards()) {
    if (HasRoom(u"\\" + card, required)) return Format(u"\\%s\\%s", card, kDownloadFolder);
  }
  const auto documents = Format(u"%s\\%s", platform::kDocumentsFolder, kDownloadFolder);
  if (HasRoom(documents, required)) return documents;
  return std::nullopt;
}

void DispatchDownloadEvent(const platform::Mailbox& window, TransferPage* page,
                           const platform::Message& event) {
  const auto item = event.payload.As<CDownloadInfo>();
  if (!item) return;
  // The callbacks capture locals by reference, which holds because the dispatch below calls them
  // before it returns.
  const TransferRules rules = {
      .make_task = [&] { return std::make_unique<CDownloadTask>(*item, window); },
      .clean_up =
          [&] {
            // What was finished stays under its own name.
            if (const auto path =
                    platform::HostPath(item->VideoPath() + std::u16string(kTemporarySuffix))) {
              // Deleting has dropped the task by now, so no run is still writing the file. A
              // failed removal is ignored.
              std::error_code error;
              std::filesystem::remove(*path, error);
            }
          },
  };
  DispatchTransferMessage<CDownloadInfo>(CDataCenter::GetInstance().downloads, page, event, rules);
}

}  // namespace vemla
