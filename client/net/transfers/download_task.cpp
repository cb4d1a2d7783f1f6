#include "client/net/transfers/download_task.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "client/model/data_center.h"
#include "client/net/connection_manager.h"
#include "client/net/transfers/download_names.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using Action = TransferAction;

}  // namespace

void CDownloadTask::Run() {
  if (const auto end = Download()) ReportEnd(*end);
}

std::optional<Action> CDownloadTask::Download() {
  const auto source = ReadSource();
  if (!source) return std::nullopt;
  if (!source->folder) return Action::Fail;
  std::error_code error;
  fs::create_directories(*source->folder, error);

  const auto place = ChoosePlace(*source->folder);
  if (!place) return std::nullopt;
  if (!*place) return Action::Fail;
  if (FinishedBefore(**place)) {
    download_.done_bytes = download_.total_bytes.load();
    return Action::Finish;
  }
  auto file = platform::File::Open((*place)->temporary, platform::File::Mode::Append);
  if (!file) return Action::Fail;
  // The whole video came before a run ended: nothing is left to ask for.
  const std::uint64_t total = download_.total_bytes;
  if (total > 0 && file->Size() == total) return Complete(*file, **place);
  if (!CConnectionManager::GetInstance().Connect()) return Action::Fail;

  for (bool begun_again = false;;) {
    const auto outcome = Fetch(*file, *source);
    if (!outcome) return std::nullopt;
    switch (*outcome) {
      case DownloadOutcome::More: continue;
      case DownloadOutcome::Finished: return Complete(*file, **place);
      // What came is kept, and the rest can follow later.
      case DownloadOutcome::Cut: return Action::Pause;
      case DownloadOutcome::Failed: return Action::Fail;
      // The video is now another than the file began: it is fetched whole, as it is now. Once
      // per run, so that a server whose video keeps changing can't keep it going.
      case DownloadOutcome::Restart:
        if (std::exchange(begun_again, true) || !file->Resize(0)) return Action::Fail;
        download_.total_bytes = 0;
        download_.done_bytes = 0;
        continue;
    }
  }
}

std::optional<CDownloadTask::Source> CDownloadTask::ReadSource() {
  Source source;
  if (!ApplyOnUiThread([&] {
        source.folder = platform::HostPath(OrEmpty(download_.folder));
        source.url = OrEmpty(download_.video_url);
        source.user_agent = OrEmpty(CDataCenter::GetInstance().identity.params.ua);
      })) {
    return std::nullopt;
  }
  return source;
}

std::optional<std::optional<DownloadPlace>> CDownloadTask::ChoosePlace(const fs::path& folder) {
  // Through the one rule of paths: a stored name can't lead out of its folder.
  const auto place_of = [&](std::u16string_view name) -> std::optional<DownloadPlace> {
    // "/" parts names in the host's folders as in the device's.
    const auto final_path = platform::HostPath(Format(u"%s/%s", download_.folder, name));
    if (!final_path || final_path->parent_path() != folder) return std::nullopt;
    DownloadPlace place{.temporary = *final_path, .final_path = *final_path};
    place.temporary += ToUtf8(kTemporarySuffix);
    return place;
  };
  // Unique against the other downloads too, so that no two share a temporary file; the row keeps
  // the name for the next run.
  std::optional<DownloadPlace> place;
  if (!ApplyOnUiThread([&] {
        auto& downloads = CDataCenter::GetInstance().downloads;
        const std::u16string_view current = OrEmpty(download_.file_name);
        const auto own = place_of(current);
        // The name that this download gave its video is its own.
        if (!own || FinishedBefore(*own)) {
          place = own;
          return;
        }
        const auto taken = [&](std::u16string_view candidate) {
          return std::ranges::any_of(downloads.Downloads(), [&](const auto& other) {
            return other.get() != &download_ && other->state != TransferState::Deleted &&
                   other->folder == download_.folder && OrEmpty(other->file_name) == candidate;
          });
        };
        const std::u16string name = UniqueFileName(folder, current, taken);
        if (download_.file_name != name) {
          download_.file_name = name;
          downloads.SaveFileName(download_);
        }
        place = place_of(name);
      })) {
    return std::nullopt;
  }
  return place;
}

bool CDownloadTask::FinishedBefore(const DownloadPlace& place) const {
  // The size is stored before the name is given, so a video of that size under the name, with no
  // temporary file left, is this download's.
  const std::uint64_t total = download_.total_bytes;
  std::error_code error;
  if (total == 0 || fs::exists(place.temporary, error) || error) return false;
  const auto size = fs::file_size(place.final_path, error);
  return !error && size == total;
}

std::optional<DownloadOutcome> CDownloadTask::Fetch(platform::File& file, const Source& source) {
  const auto length_on_disk = file.Size();
  if (!length_on_disk) return DownloadOutcome::Failed;
  const std::uint64_t recorded = download_.total_bytes;
  const HeldFile held{.held = *length_on_disk,
                      .total = recorded > 0 ? std::optional(recorded) : std::nullopt};
  download_.done_bytes = held.held;

  http_.ClearHeaders();
  if (held.held > 0) {
    static_cast<void>(
        http_.AddHeader(u"Range", FromUtf8("bytes=" + std::to_string(held.held) + "-")));
  }
  const auto failed = [&] {
    return stopped() ? std::nullopt : std::optional(DownloadOutcome::Failed);
  };
  if (stopped()) return std::nullopt;
  if (http_.OpenGet(source.url, CConnectionManager::GetInstance().GetProxy(), source.user_agent) !=
      HttpCode::Ok) {
    return failed();
  }
  const DownloadAnswer answer{.status = http_.Status().value_or(0),
                              .content_length = http_.ContentLength(),
                              .content_range = http_.ResponseHeader("Content-Range")};
  std::uint64_t came = 0;
  if (const auto place = PlaceBody(answer, held)) {
    const auto received = Receive(file, *place, held.held);
    if (!received) return failed();
    if (!received->agrees) return DownloadOutcome::Restart;
    came = received->came;
    download_.total_bytes = place->total;
  }
  return JudgeAnswer(answer, held, came);
}

std::optional<CDownloadTask::Received> CDownloadTask::Receive(platform::File& file,
                                                              const BodyPlace& place,
                                                              std::uint64_t held) {
  const std::uint64_t length = place.end - place.first;
  // The body's bytes up to here are in the file already, and must be the same.
  const std::uint64_t known = std::min(held - place.first, length);
  if (known > 0 && !file.Seek(place.first)) return std::nullopt;
  std::vector<std::uint8_t> buffer(kChunk);
  std::vector<std::uint8_t> on_disk(known > 0 ? kChunk : 0);
  Received received;
  std::uint64_t& came = received.came;
  while (came < length) {
    if (stopped()) return std::nullopt;
    std::size_t count = 0;
    if (http_.Read(buffer, count) != HttpCode::Ok) {
      // A server that hung up early leaves the body short; anything else fails the run.
      if (stopped() || !http_.BodyCut()) return std::nullopt;
      break;
    }
    if (count == 0) break;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, length - came));
    const auto piece = ByteView(buffer).first(count);
    const auto repeated =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, known > came ? known - came : 0));
    if (repeated > 0) {
      const auto read = file.Read(std::span(on_disk).first(repeated));
      if (!read) return std::nullopt;
      if (*read != repeated ||
          !std::ranges::equal(piece.first(repeated), ByteView(on_disk).first(repeated))) {
        received.agrees = false;
        return received;
      }
    }
    came += count;
    if (!file.Write(piece.subspan(repeated))) return std::nullopt;
    download_.done_bytes = std::max(held, place.first + came);
    if (place.first + came < place.total) ReportProgress();
  }
  return received;
}

std::optional<Action> CDownloadTask::Complete(platform::File& file, const DownloadPlace& place) {
  const auto size = file.Size();
  if (!size || !file.Close()) return Failure();
  download_.done_bytes = *size;
  download_.total_bytes = *size;
  if (!ApplyOnUiThread([&] { CDataCenter::GetInstance().downloads.SaveProgress(download_); })) {
    return std::nullopt;
  }
  std::error_code error;
  fs::rename(place.temporary, place.final_path, error);
  return error ? Action::Fail : Action::Finish;
}

}  // namespace vemla
