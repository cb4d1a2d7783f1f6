// The lists of downloads and of uploads, mirrored in their tables by row id. A write that fails is
// not reported: the list goes on in memory. Like the rest of the model they belong to the UI
// thread, so a scheduler asks for the next transfer inside a call on that thread.
#pragma once

#include <memory>

#include "client/model/local_db.h"
#include "client/model/record_list.h"
#include "client/model/reply_models.h"
#include "client/model/transfer_records.h"

namespace vemla {

enum class TransferTab { Unfinished = 0, Finished = 1 };

class TransferList {
 public:
  /// Newest first, the deleted ones included.
  const Records<TransferRecord>& items() const { return items_; }
  /// In the tab's order: running, waiting, paused, failed.
  Records<TransferRecord> ItemsOf(TransferTab tab) const;
  bool Contains(const TransferRecord& item) const;

  /// One transfer of a list runs at a time.
  bool CanStart() const;
  /// The newest that waits, or null.
  std::shared_ptr<TransferRecord> FindWaiting() const;

  void SaveStatus(const TransferRecord& item) const;
  void SaveProgress(const TransferRecord& item) const;
  void DeleteRow(const TransferRecord& item) const;

  /// Empties the list and ends every task. What was running or waiting is stored as paused, and
  /// the rows of deleted transfers go.
  void Close();

 protected:
  explicit TransferList(TransferTable table) : table_(table) {}
  ~TransferList() { Close(); }

  /// At the front. The list owns the item from then on.
  void Add(std::shared_ptr<TransferRecord> item);

  Records<TransferRecord> items_;

 private:
  TransferTable table_;
};

class CDownloadManager : public TransferList {
 public:
  /// Loads the downloads of earlier runs.
  CDownloadManager();

  // As items and ItemsOf, for callers that need more than the base.
  Records<CDownloadInfo> Downloads() const;
  Records<CDownloadInfo> DownloadsOf(TransferTab tab) const;

  void AddDownload(std::shared_ptr<CDownloadInfo> item);
  /// The newest download of that video, deleted or not; null when there is none.
  std::shared_ptr<CDownloadInfo> FindDownloadByItemId(const OptionalText& item_id) const;
  void SaveFileName(const CDownloadInfo& item) const;
};

/// Holds the uploads of the user who is signed in.
class CUploadManager : public TransferList {
 public:
  explicit CUploadManager(const CCurrentUser& user)
      : TransferList(TransferTable::Uploads), user_(user) {}

  /// For after a login. A second login of the same user leaves the list as it is.
  void LoadUploads();
  void AddUpload(std::shared_ptr<CUploadInfo> item);
  /// Stores the item's ticket.
  void SaveUploadResult(const CUploadInfo& item) const;

 private:
  const CCurrentUser& user_;
  OptionalText listed_user_id_;
};

}  // namespace vemla
