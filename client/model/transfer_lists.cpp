#include "client/model/transfer_lists.h"

#include <algorithm>

namespace vemla {
namespace {

/// Transfers of one list that may run at once.
constexpr int kConcurrencyLimit = 1;

constexpr TransferState kUnfinishedOrder[] = {TransferState::Running, TransferState::Waiting,
                                              TransferState::Paused, TransferState::Failed};

template <class Derived>
Records<Derived> Downcast(const Records<TransferRecord>& items) {
  Records<Derived> derived;
  for (const auto& item : items) derived.push_back(std::static_pointer_cast<Derived>(item));
  return derived;
}

}  // namespace

Records<TransferRecord> TransferList::ItemsOf(TransferTab tab) const {
  Records<TransferRecord> listed;
  const auto collect = [&](TransferState state) {
    std::ranges::copy_if(items_, std::back_inserter(listed),
                         [&](const auto& item) { return item->state == state; });
  };
  if (tab == TransferTab::Finished) {
    collect(TransferState::Finished);
  } else {
    std::ranges::for_each(kUnfinishedOrder, collect);
  }
  return listed;
}

bool TransferList::Contains(const TransferRecord& item) const {
  return std::ranges::any_of(items_, [&](const auto& listed) { return listed.get() == &item; });
}

bool TransferList::CanStart() const {
  return std::ranges::count(items_, TransferState::Running, &TransferRecord::state) <
         kConcurrencyLimit;
}

std::shared_ptr<TransferRecord> TransferList::FindWaiting() const {
  const auto found = std::ranges::find(items_, TransferState::Waiting, &TransferRecord::state);
  return found != items_.end() ? *found : nullptr;
}

void TransferList::SaveStatus(const TransferRecord& item) const {
  static_cast<void>(CLocalDb().SaveTransferStatus(table_, item));
}

void TransferList::SaveProgress(const TransferRecord& item) const {
  static_cast<void>(CLocalDb().SaveTransferProgress(table_, item));
}

void TransferList::DeleteRow(const TransferRecord& item) const {
  static_cast<void>(CLocalDb().DeleteTransferRow(table_, item));
}

void TransferList::Add(std::shared_ptr<TransferRecord> item) {
  items_.insert(items_.begin(), std::move(item));
}

void TransferList::Close() {
  for (const auto& item : items_) {
    if (item->IsActive()) {
      item->StopTask();
      item->state = TransferState::Paused;
      SaveProgress(*item);
      SaveStatus(*item);
    } else if (item->state == TransferState::Deleted) {
      DeleteRow(*item);
    }
    item->DropTask();
  }
  items_.clear();
}

CDownloadManager::CDownloadManager() : TransferList(TransferTable::Downloads) {
  for (auto& item : CLocalDb().LoadDownloadRows()) items_.push_back(std::move(item));
}

Records<CDownloadInfo> CDownloadManager::Downloads() const {
  return Downcast<CDownloadInfo>(items_);
}

Records<CDownloadInfo> CDownloadManager::DownloadsOf(TransferTab tab) const {
  return Downcast<CDownloadInfo>(ItemsOf(tab));
}

void CDownloadManager::AddDownload(std::shared_ptr<CDownloadInfo> item) {
  if (!item) return;
  static_cast<void>(CLocalDb().InsertDownloadRow(*item));
  Add(std::move(item));
}

std::shared_ptr<CDownloadInfo> CDownloadManager::FindDownloadByItemId(
    const OptionalText& item_id) const {
  if (!item_id) return nullptr;
  for (const auto& item : items_) {
    auto download = std::static_pointer_cast<CDownloadInfo>(item);
    if (download->item_id == item_id) return download;
  }
  return nullptr;
}

void CDownloadManager::SaveFileName(const CDownloadInfo& item) const {
  static_cast<void>(CLocalDb().SaveDownloadFileName(item));
}

void CUploadManager::LoadUploads() {
  if (!items_.empty() && listed_user_id_ == user_.user_id) return;
  Close();
  for (auto& item : CLocalDb().LoadUploadRows(user_.user_id)) items_.push_back(std::move(item));
  listed_user_id_ = user_.user_id;
}

void CUploadManager::AddUpload(std::shared_ptr<CUploadInfo> item) {
  if (!item) return;
  static_cast<void>(CLocalDb().InsertUploadRow(*item, user_.user_id));
  if (items_.empty()) listed_user_id_ = user_.user_id;
  Add(std::move(item));
}

void CUploadManager::SaveUploadResult(const CUploadInfo& item) const {
  static_cast<void>(CLocalDb().SaveUploadResult(item));
}

}  // namespace vemla
