// Runs the web requests and picture loads that the screens ask for, one at a time: a newer one
// replaces the one that waits, and the one that runs is stopped as soon as a newer one is due, so
// the screen always follows the user's last action.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "client/model/request_info.h"
#include "client/model/transfer_lists.h"
#include "client/net/background_task.h"
#include "client/net/picture_loaders.h"
#include "platform/core/worker.h"

namespace vemla {

/// Made, used and destroyed on the UI thread.
class CRequestManager {
 public:
  static constexpr auto kTick = std::chrono::milliseconds(500);

  static CRequestManager& GetInstance();
  /// Stops the worker and the task that runs, and forgets the one that waits.
  static void DestroyInstance();

  /// Without a thread for it, the client goes on and queued tasks never start.
  static constexpr int kNoWorker = -2;

  /// Starts the worker; the window hears from every task. kNoWorker when it can't.
  int Start(platform::Mailbox window);
  /// Keeps a copy of the descriptor for StartRequest, and silences the task that runs.
  int SetRequest(const CRequestInfo& request);
  /// The descriptor that StartRequest would run; none before the first SetRequest.
  const std::optional<CRequestInfo>& GetRequest() const { return stored_; }
  /// Queues the task of the kept descriptor's request. False for a request that has none.
  bool StartRequest();

  /// Silences the task that runs and queues the loader of the list, from its row `start`; the
  /// downloads' walks the tab.
  bool LoadPictures(PictureList list, int start = 0, TransferTab tab = TransferTab::Unfinished);
  bool RequestAuthCode();

  /// The task of a request type, ready to be given its descriptor; null for a type with none.
  static std::unique_ptr<CBackgroundTask> MakeTask(RequestType type);

  ~CRequestManager();

 private:
  CRequestManager() = default;
  void Silence();
  bool Queue(std::unique_ptr<CBackgroundTask> task);
  /// Silences the task that runs first.
  bool QueueLoader(std::unique_ptr<CBackgroundTask> loader);
  void WorkerLoop(const std::stop_token& stop);

  platform::Mailbox window_;
  std::mutex mutex_;  ///< Guards the two slots.
  std::unique_ptr<CBackgroundTask> current_;
  std::unique_ptr<CBackgroundTask> pending_;
  std::optional<CRequestInfo> stored_;
  platform::Worker worker_;
};

}  // namespace vemla
