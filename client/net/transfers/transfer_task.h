// The tasks that move the bytes of a download or an upload, and the events by which they, the
// scheduler and the screens move a transfer from one state to the next.
#pragma once

#include <memory>
#include <optional>

#include "client/model/transfer_records.h"
#include "client/net/background_task.h"

namespace vemla {

/// The value of a download or upload event: what happened, or what the user asks for.
enum class TransferAction {
  Progress = 0,  ///< Also: the scheduler is about to start the transfer.
  Resume = 1,
  Pause = 2,
  Fail = 3,
  Finish = 4,
  Delete = 5,
};

/// The download or upload event of the item, with the item as its payload. Its detail is the run
/// of the task that tells it, or 0 when the scheduler or the user does.
platform::Message TransferEvent(const std::shared_ptr<TransferRecord>& item, TransferAction action,
                                int run = 0);

/// A task that its transfer record owns. The record outlives every run, since it stops the task
/// before it lets it go.
class CTransferTask : public CBackgroundTask, public TransferTask {
 public:
  void Start() override;
  void Stop() override { CBackgroundTask::Stop(); }

  /// Counts the runs from 1, so that the events of an earlier run can be told from this one's.
  int run() const { return run_; }

 protected:
  CTransferTask(TransferRecord& item, platform::Mailbox window) : item_(item) {
    SetWindow(std::move(window));
  }

  /// A progress report that still waits in the queue stands for this one.
  void ReportProgress() const;
  /// How a run ends at a step that failed: as a failure, unless a stop made it fail.
  std::optional<TransferAction> Failure() const {
    return stopped() ? std::nullopt : std::optional(TransferAction::Fail);
  }
  /// The run's end. A stopped run tells nothing.
  void ReportEnd(TransferAction action) const;

  TransferRecord& item_;

 private:
  std::atomic<int> run_ = 0;
};

}  // namespace vemla
