#include "client/model/transfer_records.h"

namespace vemla {

void TransferRecord::StopTask() {
  if (task) task->Stop();
}

void TransferRecord::SetTask(std::unique_ptr<TransferTask> new_task) {
  StopTask();
  task = std::move(new_task);
}

std::u16string CDownloadInfo::VideoPath() const { return Format(u"%s\\%s", folder, file_name); }

std::u16string CUploadInfo::VideoPath() const { return std::u16string(OrEmpty(file_path)); }

}  // namespace vemla
