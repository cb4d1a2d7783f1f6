#include "client/net/transfers/uploads.h"

#include "client/model/data_center.h"
#include "client/net/transfers/upload_task.h"

namespace vemla {

AddUploadResult AddToUploads(const platform::Mailbox& window, std::shared_ptr<CUploadInfo> item) {
  if (!item) return AddUploadResult::NoItem;
  item->SetTask(std::make_unique<CUploadTask>(*item, window));
  item->state = TransferState::Waiting;
  CDataCenter::GetInstance().uploads.AddUpload(std::move(item));
  return AddUploadResult::Added;
}

void DispatchUploadEvent(const platform::Mailbox& window, TransferPage* page,
                         const platform::Message& event) {
  const auto item = event.payload.As<CUploadInfo>();
  if (!item) return;
  // The video itself stays where it is when its upload is deleted.
  const TransferRules rules = {
      .make_task = [&] { return std::make_unique<CUploadTask>(*item, window); },
  };
  DispatchTransferMessage<CUploadInfo>(CDataCenter::GetInstance().uploads, page, event, rules);
}

}  // namespace vemla
