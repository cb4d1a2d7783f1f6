#include "client/net/transfers/transfer_book.h"

namespace vemla {
namespace {

using State = TransferState;

void Refresh(TransferPage* page, std::initializer_list<TransferTab> tabs) {
  if (!page) return;
  for (const TransferTab tab : tabs) page->RefreshTab(tab);
}

/// Stops the item where it is and stores it.
void Halt(const TransferList& list, TransferRecord& item, State state) {
  const bool was_running = item.state == State::Running;
  item.StopTask();
  item.state = state;
  list.SaveStatus(item);
  if (was_running) list.SaveProgress(item);
}

bool IsCurrentRun(const TransferRecord& item, int run) {
  const auto* task = dynamic_cast<const CTransferTask*>(item.task.get());
  return task && task->run() == run;
}

}  // namespace

void DispatchTransferEvent(TransferList& list, TransferPage* page, TransferRecord& item,
                           TransferAction action, int run, const TransferRules& rules) {
  // After a logout the list holds other records; the events of the old ones are late. So are
  // those of a run that was stopped, or that the item's task has since left behind.
  if (!list.Contains(item) || (run != 0 && !IsCurrentRun(item, run))) return;
  constexpr auto kUnfinished = TransferTab::Unfinished;
  constexpr auto kFinished = TransferTab::Finished;
  switch (action) {
    case TransferAction::Progress:
      if (item.state == State::Waiting && run == 0) {
        item.state = State::Running;
        list.SaveStatus(item);
        Refresh(page, {kUnfinished});
      } else if (item.state == State::Running && page) {
        page->UpdateRow(item);
      }
      return;
    case TransferAction::Resume:
      if (item.state != State::Paused && item.state != State::Failed) return;
      // A paused item keeps its stopped task, which the scheduler starts again.
      if (!item.task) item.SetTask(rules.make_task());
      item.state = State::Waiting;
      list.SaveStatus(item);
      Refresh(page, {kUnfinished});
      return;
    case TransferAction::Pause:
      if (!item.IsActive()) return;
      Halt(list, item, State::Paused);
      Refresh(page, {kUnfinished});
      return;
    case TransferAction::Fail:
      if (item.state != State::Running) return;
      Halt(list, item, State::Failed);
      Refresh(page, {kUnfinished});
      return;
    case TransferAction::Finish:
      if (item.state != State::Running) return;
      Halt(list, item, State::Finished);
      // Nothing resumes a finished transfer, so its task has no more runs.
      item.DropTask();
      Refresh(page, {kUnfinished, kFinished});
      return;
    case TransferAction::Delete:
      item.DropTask();
      item.state = State::Deleted;
      list.DeleteRow(item);
      Refresh(page, {kUnfinished, kFinished});
      if (rules.clean_up) rules.clean_up();
      return;
  }
}

}  // namespace vemla
