/*
 * Keeps one polling thread for each of the two transfer lists. On each tick the thread picks a
 * waiting record, has the window's handler mark it as running, and then starts its task. The list
 * and the records are looked at on the UI thread, while the polling thread just holds the picked
 * record alive between these steps.
 */
#include "client/net/transfers/transfer_scheduler.h"

#include <system_error>

#include "client/model/data_center.h"
#include "client/net/transfers/transfer_task.h"
#include "platform/core/message_loop.h"

namespace vemla {
namespace {

std::unique_ptr<CTransferScheduler>& DownloadInstance() {
  static std::unique_ptr<CTransferScheduler> instance;
  return instance;
}

std::unique_ptr<CTransferScheduler>& UploadInstance() {
  static std::unique_ptr<CTransferScheduler> instance;
  return instance;
}

TransferList& Downloads() { return CDataCenter::GetInstance().downloads; }
TransferList& Uploads() { return CDataCenter::GetInstance().uploads; }

}  // namespace

CTransferScheduler& CTransferScheduler::GetDownloadScheduler() {
  auto& instance = DownloadInstance();
  if (!instance) instance.reset(new CTransferScheduler(&Downloads));
  return *instance;
}

CTransferScheduler& CTransferScheduler::GetUploadScheduler() {
  auto& instance = UploadInstance();
  if (!instance) instance.reset(new CTransferScheduler(&Uploads));
  return *instance;
}

void CTransferScheduler::DestroyDownloadScheduler() { DownloadInstance().reset(); }
void CTransferScheduler::DestroyUploadScheduler() { UploadInstance().reset(); }

int CTransferScheduler::Begin(platform::Mailbox window) {
  // The old thread must end before window_ is replaced, since its loop reads it.
  worker_.Stop();
  window_ = std::move(window);
  try {
    worker_.Start([this](const std::stop_token& stop) { Loop(stop); });
  } catch (const std::system_error&) {
    return -2;
  }
  return 0;
}

void CTransferScheduler::Loop(const std::stop_token& stop) {
  while (platform::SleepFor(kTick, stop)) StartNext(stop);
}

void CTransferScheduler::StartNext(const std::stop_token& stop) {
  std::shared_ptr<TransferRecord> item;
  platform::RunOnUiThread([&] {
    // A stop may have come while this call waited for its turn on the UI thread.
    if (stop.stop_requested()) return;
    const TransferList& list = list_();
    if (list.CanStart()) item = list.FindWaiting();
  });
  // Nothing was picked: a stop came, the list can't start another, or none waits.
  if (!item) return;
  // The handler makes the item running and stores it before its task starts.
  window_.Send(TransferEvent(item, TransferAction::Progress));
  platform::RunOnUiThread([&] {
    // The user may have paused or deleted it meanwhile, or logged out.
    if (stop.stop_requested() || item->state != TransferState::Running || !item->task ||
        !list_().Contains(*item)) {
      return;
    }
    // Checks and start share one UI call, so no event can change the item between them.
    item->task->Start();
  });
}

}  // namespace vemla
