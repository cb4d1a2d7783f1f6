// The bookkeeping of downloads and uploads: one state machine that the events of either list run
// on the UI thread. It moves the item between its states, stores it, stops or replaces its task,
// and refreshes the page that shows the list.
#pragma once

#include <functional>
#include <memory>

#include "client/model/transfer_lists.h"
#include "client/net/transfers/transfer_task.h"

namespace vemla {

/// The page that shows a transfer list, which the screens implement.
class TransferPage {
 public:
  /// Redraws the item's row with its state and byte counts; nothing when it isn't shown.
  virtual void UpdateRow(const TransferRecord& item) = 0;
  /// Fills the list anew from the model when that tab is the one shown; else nothing.
  virtual void RefreshTab(TransferTab tab) = 0;

 protected:
  ~TransferPage() = default;
};

/// Where the two lists differ.
struct TransferRules {
  /// A task for an item that is resumed without one.
  std::function<std::unique_ptr<TransferTask>()> make_task;
  /// After the item has been deleted: what it leaves behind is cleared away.
  std::function<void()> clean_up;
};

/// Runs the action on the item. The run is that of the task that tells it, or 0 for the scheduler,
/// whose progress means that it starts the item, and for the user. The page is the one that shows
/// this list, or null when another page is shown. An item that the list no longer holds, an event
/// of a run that is over, or an action beyond the table, changes nothing.
void DispatchTransferEvent(TransferList& list, TransferPage* page, TransferRecord& item,
                           TransferAction action, int run, const TransferRules& rules);

/// The event's action on the record that it carries, in its list.
template <class Record>
void DispatchTransferMessage(TransferList& list, TransferPage* page, const platform::Message& event,
                             const TransferRules& rules) {
  if (const auto item = event.payload.As<Record>()) {
    DispatchTransferEvent(list, page, *item, static_cast<TransferAction>(event.value), event.detail,
                          rules);
  }
}

}  // namespace vemla
