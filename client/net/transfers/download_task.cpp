#include "client/net/transfers/download_task.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "client/model/data_center.h"
#include "client/net/connection_manager.h"
#include "client/net/http_status.h"
#include "client/net/transfers/download_names.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"

namespace vemla {
namespace {

namespace fs = std::filesystem;
using Action = TransferAction;

/// The first byte and the size that a Content-Range names ("bytes 10-99/100", "bytes */100").
struct ContentRange {
  std::optional<std::uint64_t> first;
  std::optional<std::uint64_t> size;
};

std::optional<std::uint64_t> ReadNumber(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end != text.data() ? std::optional(number) : std::nullopt;
}

ContentRange ReadContentRange(const std::optional<std::string>& header) {
  constexpr std::string_view kUnit = "bytes ";
  if (!header || !header->starts_with(kUnit)) return {};
  const std::string_view range = std::string_view(*header).substr(kUnit.size());
  const auto slash = range.find('/');
  if (slash == range.npos) return {};
  return {range.starts_with('*') ? std::nullopt : ReadNumber(range),
          ReadNumber(range.substr(slash + 1))};
}

/// "Finished" means that the whole video is there under its own name.
Action Complete(platform::File& file, const DownloadPlace& place) {
  if (!file.Close()) return Action::Fail;
  std::error_code error;
  fs::rename(place.temporary, place.final_path, error);
  return error ? Action::Fail : Action::Finish;
}

}  // namespace

void CDownloadTask::Run() {
  if (const auto end = Download()) ReportEnd(*end);
}

std::optional<Action> CDownloadTask::Download() {
  if (!CConnectionManager::GetInstance().Connect()) return Action::Fail;
  std::optional<fs::path> folder;
  std::u16string url;
  std::u16string user_agent;
  if (!ApplyOnUiThread([&] {
        folder = platform::HostPath(OrEmpty(download_.folder));
        url = OrEmpty(download_.video_url);
        user_agent = OrEmpty(CDataCenter::GetInstance().identity.params.ua);
      })) {
    return std::nullopt;
  }
  if (!folder) return Action::Fail;
  std::error_code error;
  fs::create_directories(*folder, error);

  const auto name = ChooseName(*folder);
  if (!name) return std::nullopt;
  DownloadPlace place{.final_path = *folder / ToUtf8(*name)};
  place.temporary = place.final_path;
  place.temporary += ToUtf8(kTemporarySuffix);

  auto file = platform::File::Open(place.temporary, platform::File::Mode::Append);
  const auto length_on_disk = file ? file->Size() : std::nullopt;
  if (!length_on_disk) return Action::Fail;
  std::uint64_t position = *length_on_disk;
  download_.done_bytes = position;

  http_.ClearHeaders();
  if (position > 0) {
    static_cast<void>(
        http_.AddHeader(u"Range", FromUtf8("bytes=" + std::to_string(position) + "-")));
  }
  if (stopped()) return std::nullopt;
  if (http_.OpenGet(url, CConnectionManager::GetInstance().GetProxy(), user_agent) !=
      HttpCode::Ok) {
    return Failure();
  }

  const int status = http_.Status().value_or(0);
  const ContentRange range = ReadContentRange(http_.ResponseHeader("Content-Range"));
  if (status == kHttpRangeNotSatisfiable && position > 0 && range.size == position) {
    // The whole video was there already; only its name was missing.
    download_.total_bytes = position;
    return Complete(*file, place);
  }
  // Anything else, an error page above all, is not the video.
  if (status != kHttpOk && status != kHttpPartialContent) return Action::Fail;
  const auto length = http_.ContentLength();
  if (!length) return Action::Fail;
  if (status == kHttpOk && position > 0) {
    // The server sends the whole video, not the rest of it.
    if (!file->Resize(0)) return Failure();
    position = 0;
    download_.done_bytes = 0;
  }
  // Bytes from elsewhere would spoil what is there.
  if (status == kHttpPartialContent && range.first != position) return Action::Fail;

  const std::uint64_t total = position + *length;
  download_.total_bytes = total;
  if (*length == 0) return Complete(*file, place);

  return Receive(*file, position, total, place);
}

std::optional<std::u16string> CDownloadTask::ChooseName(const fs::path& folder) {
  // Unique against the other downloads too, so that no two share a temporary file; the row keeps
  // the name for the next run.
  std::u16string name;
  if (!ApplyOnUiThread([&] {
        auto& downloads = CDataCenter::GetInstance().downloads;
        const auto taken = [&](std::u16string_view candidate) {
          return std::ranges::any_of(downloads.Downloads(), [&](const auto& other) {
            return other.get() != &download_ && other->state != TransferState::Deleted &&
                   other->folder == download_.folder && OrEmpty(other->file_name) == candidate;
          });
        };
        name = UniqueFileName(folder, OrEmpty(download_.file_name), taken);
        if (download_.file_name != name) {
          download_.file_name = name;
          downloads.SaveFileName(download_);
        }
      })) {
    return std::nullopt;
  }
  return name;
}

std::optional<Action> CDownloadTask::Receive(platform::File& file, std::uint64_t position,
                                             std::uint64_t total, const DownloadPlace& place) {
  std::vector<std::uint8_t> buffer(kChunk);
  while (position < total) {
    if (stopped()) return std::nullopt;
    std::size_t count = 0;
    if (http_.Read(buffer, count) != HttpCode::Ok) {
      if (stopped()) return std::nullopt;
      // The server hung up early: what arrived is kept, and the rest can follow later.
      return http_.BodyCut() ? Action::Pause : Action::Fail;
    }
    if (count == 0) return Action::Pause;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, total - position));
    if (!file.Write(ByteView(buffer).first(count))) return Failure();
    position += count;
    download_.done_bytes = position;
    if (position == total) return Complete(file, place);
    ReportProgress();
  }
  return Action::Fail;
}

}  // namespace vemla
