// The four local tables. Every operation opens the database for itself and throws nothing.
#pragma once

#include <chrono>
#include <optional>

#include "client/model/account_records.h"
#include "client/model/content_records.h"
#include "client/model/record_list.h"
#include "client/model/transfer_records.h"

namespace vemla {

enum class TransferTable { Downloads, Uploads };

/// A write tells whether it succeeded; one that finds no table or no row has nothing to do, and
/// succeeds. A load gives, newest first, the rows that it could read.
class CLocalDb {
 public:
  static std::u16string GetDatabasePath();

  /// How long an operation waits for a database that someone else has locked.
  explicit CLocalDb(std::chrono::milliseconds busy_timeout = std::chrono::minutes(1))
      : busy_timeout_(busy_timeout) {}

  // An insert gives the item the id of its row, or kNoRow. A load leaves out deleted transfers,
  // and those that were running or waiting come back paused.
  bool InsertDownloadRow(CDownloadInfo& item) const;
  bool SaveDownloadFileName(const CDownloadInfo& item) const;
  Records<CDownloadInfo> LoadDownloadRows() const;

  bool InsertUploadRow(CUploadInfo& item, const OptionalText& user_id) const;
  /// Fails for an item without a ticket.
  bool SaveUploadResult(const CUploadInfo& item) const;
  Records<CUploadInfo> LoadUploadRows(const OptionalText& user_id) const;

  bool SaveTransferStatus(TransferTable table, const TransferRecord& item) const;
  bool SaveTransferProgress(TransferTable table, const TransferRecord& item) const;
  bool DeleteTransferRow(TransferTable table, const TransferRecord& item) const;

  bool InsertWatchedRow(const CVideoInfo& item) const;
  bool DeleteWatchedRow(const OptionalText& item_id) const;
  Records<CVideoInfo> LoadWatchedRows() const;

  /// The password is stored encrypted, or not at all.
  bool SaveLoginInfo(const CLoginInfo& login) const;
  CLoginInfo LoadLoginInfo() const;

 private:
  std::chrono::milliseconds busy_timeout_;
};

}  // namespace vemla
