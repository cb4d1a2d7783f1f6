#include "client/net/transfers/transfer_task.h"

#include "client/net/task_messages.h"

namespace vemla {

platform::Message TransferEvent(const std::shared_ptr<TransferRecord>& item, TransferAction action,
                                int run) {
  platform::Message event{.value = static_cast<int>(action), .detail = run};
  if (auto download = std::dynamic_pointer_cast<CDownloadInfo>(item)) {
    event.id = WM_DOWNLOAD_EVENT;
    event.payload = std::move(download);
  } else {
    event.id = WM_UPLOAD_EVENT;
    event.payload = std::dynamic_pointer_cast<CUploadInfo>(item);
  }
  return event;
}

void CTransferTask::Start() {
  // The earlier run ends before the count moves on, so none of its events bears the new number.
  CBackgroundTask::Stop();
  ++run_;
  static_cast<void>(CBackgroundTask::Start());
}

void CTransferTask::ReportProgress() const {
  // Only while the record is alive: one that is being destroyed is stopping this run.
  if (const auto item = item_.weak_from_this().lock()) {
    window().PostUnlessWaiting(TransferEvent(item, TransferAction::Progress, run_));
  }
}

void CTransferTask::ReportEnd(TransferAction action) const {
  if (stopped()) return;
  if (const auto item = item_.weak_from_this().lock())
    window().Post(TransferEvent(item, action, run_));
}

}  // namespace vemla
