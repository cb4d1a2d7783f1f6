// Fetches one video into the folder of its download: into the name followed by ".temp", resumed
// from that file's length, and given the final name once the whole video is there.
#pragma once

#include <cstddef>
#include <optional>

#include "client/net/transfers/transfer_task.h"

namespace vemla {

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

  CDownloadInfo& download_;
};

}  // namespace vemla
