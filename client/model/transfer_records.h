// Downloads and uploads, and what their tasks keep track of. A task's thread may write the byte
// counts; everything else belongs to the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/model/picture_record.h"
#include "client/model/vocabulary.h"

namespace vemla {

enum class TransferState {
  Running = 0,
  Waiting = 1,
  Paused = 2,
  Failed = 3,
  Finished = 4,
  Deleted = 5,  ///< Listed still, but shown nowhere.
};

/// What moves a record's bytes.
class TransferTask {
 public:
  virtual ~TransferTask() = default;

  virtual void Start() = 0;
  /// Returns once the task's thread has ended. A stopped task can be started again.
  virtual void Stop() = 0;
};

struct ByteCounts {
  std::atomic<std::uint64_t> total_bytes = 0;  ///< 0 until it is known.
  std::atomic<std::uint64_t> done_bytes = 0;
};

/// What downloads and uploads share. Its list takes the task away when it closes, so a record that
/// dies late has nothing left to stop.
struct TransferRecord : PictureRecord, ByteCounts, std::enable_shared_from_this<TransferRecord> {
  static constexpr std::int64_t kNoRow = -1;

  std::int64_t row_id = kNoRow;
  OptionalText title;
  TransferState state = TransferState::Failed;
  std::unique_ptr<TransferTask> task;  ///< Null until the transfer is added or resumed.

  virtual ~TransferRecord() = default;

  /// The whole video: where a download ends up, or what an upload sends.
  virtual std::u16string VideoPath() const = 0;

  bool IsActive() const {
    return state == TransferState::Running || state == TransferState::Waiting;
  }
  void StopTask();
  /// Stops the task and destroys it.
  void DropTask() { SetTask(nullptr); }
  /// Stops and destroys the task that the record had, so that no two tasks move its bytes.
  void SetTask(std::unique_ptr<TransferTask> new_task);
};

struct CDownloadInfo final : TransferRecord {
  OptionalText item_id;
  OptionalText video_url;
  OptionalText folder;
  OptionalText file_name;

  std::u16string VideoPath() const override;
};

/// Where the web API sends uploads.
struct CUploadAddress {
  OptionalText upload_url;
  OptionalText type;
};

/// The upload server's answer to a new upload.
struct CUploadTicket {
  int item_id = 0;
  OptionalText token;
  OptionalText url;
  OptionalText server_ip;
  OptionalText mps_url;

  bool operator==(const CUploadTicket&) const = default;
};

/// The upload server's account of an upload.
struct CUploadStepStatus {
  std::optional<std::string> status;
  std::int64_t position = 0;
};

struct CUploadInfo final : TransferRecord {
  OptionalText content;
  OptionalText tags;
  OptionalText channel_id;
  OptionalText file_path;
  std::optional<CUploadTicket> ticket;

  std::u16string VideoPath() const override;
};

struct CUpgradePackageInfo : ByteCounts {
  OptionalText url;
  OptionalText folder;
  OptionalText file_name;
};

}  // namespace vemla
