// Starts the transfers of one list, one at a time: every half second, when none runs, the newest
// that waits. There are two, one for the downloads and one for the uploads.
#pragma once

#include <chrono>
#include <memory>

#include "client/model/transfer_lists.h"
#include "platform/core/message.h"
#include "platform/core/worker.h"

namespace vemla {

/// Made, started and destroyed on the UI thread, which it stops without waiting on itself.
class CTransferScheduler {
 public:
  static constexpr auto kTick = std::chrono::milliseconds(500);

  static CTransferScheduler& GetDownloadScheduler();
  static CTransferScheduler& GetUploadScheduler();
  /// Each stops its scheduler's thread and forgets it; nothing happens when there is none.
  static void DestroyDownloadScheduler();
  static void DestroyUploadScheduler();

  // The window hears of each start before the task starts. 0, or -2 when no thread can be made.
  int StartDownloads(platform::Mailbox window) { return Begin(std::move(window)); }
  int StartUploads(platform::Mailbox window) { return Begin(std::move(window)); }

  CTransferScheduler(const CTransferScheduler&) = delete;
  CTransferScheduler& operator=(const CTransferScheduler&) = delete;
  ~CTransferScheduler() = default;

 private:
  using ListOf = TransferList& (*)();

  explicit CTransferScheduler(ListOf list) : list_(list) {}
  int Begin(platform::Mailbox window);
  void Loop(const std::stop_token& stop);
  /// One look at the list.
  void StartNext(const std::stop_token& stop);

  ListOf list_;
  platform::Mailbox window_;
  platform::Worker worker_;  // Last: its thread uses the rest.
};

}  // namespace vemla
