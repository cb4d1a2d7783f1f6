// Fetches one video into the folder of its download: into the name followed by ".temp", resumed
// from that file's length, and given the final name once the whole video is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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
  void Run() override;
  /// How the run ended; none when it was stopped.
  std::optional<TransferAction> Download();
  /// The item's name, made unique in its folder and among the downloads, and kept; none when
  /// the run was stopped.
  std::optional<std::u16string> ChooseName(const std::filesystem::path& folder);
  /// The rest of the reply's body, from the position of the file to the total, and the final name
  /// once all is there.
  std::optional<TransferAction> Receive(platform::File& file, std::uint64_t position,
                                        std::uint64_t total, const DownloadPlace& place);

  CDownloadInfo& download_;
};

}  // namespace vemla
