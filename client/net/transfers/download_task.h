// Fetches one video into the folder of its download: into the name followed by ".temp", resumed
// from that file's length, and given the final name once the whole video is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "client/net/transfers/download_answer.h"
#include "client/net/transfers/transfer_task.h"
#include "platform/core/file.h"

namespace vemla {

/// Where a download is written, and the name that it gets once it is whole.
struct DownloadPlace {
  std::filesystem::path temporary;
  std::filesystem::path final_path;
};

class CDownloadTask final : public CTransferTask {
 public:
  static constexpr std::size_t kChunk = 10240;

  CDownloadTask(CDownloadInfo& item, platform::Mailbox window)
      : CTransferTask(item, std::move(window)), download_(item) {}
  ~CDownloadTask() override { Stop(); }

 private:
  /// What a run reads from the item before it starts.
  struct Source {
    std::optional<std::filesystem::path> folder;
    std::u16string url;
    std::u16string user_agent;
  };

  void Run() override;
  /// How the run ended; none when it was stopped.
  std::optional<TransferAction> Download();
  /// None when the run was stopped.
  std::optional<Source> ReadSource();
  /// How a body came: how much of it, and whether the bytes that it repeats are those of the file.
  struct Received {
    std::uint64_t came = 0;
    bool agrees = true;
  };

  /// The item's name, made unique in its folder and among the downloads, and kept; none when
  /// the run was stopped, and an empty place for a name that leads out of the folder.
  std::optional<std::optional<DownloadPlace>> ChoosePlace(const std::filesystem::path& folder);
  /// Whether an earlier run gave the whole video its name and then ended before it could say so.
  bool FinishedBefore(const DownloadPlace& place) const;
  /// One request for the rest, from the file's end, and its body written there.
  std::optional<DownloadOutcome> Fetch(platform::File& file, const Source& source);
  /// Compares the body's bytes that the file holds with it and writes those past them; it stops at
  /// the first byte that differs. None when a read or a write failed, or the run was stopped.
  std::optional<Received> Receive(platform::File& file, const BodyPlace& place, std::uint64_t held);
  /// Closes the whole video and gives it its name, with its size stored first, so that a run cut
  /// off in between finds it finished.
  std::optional<TransferAction> Complete(platform::File& file, const DownloadPlace& place);

  CDownloadInfo& download_;
};

}  // namespace vemla
