/*
 * Checks what a transfer event does to a listed download, and which waiting download the scheduler
 * starts. Most tests list an item with Listed, pass it to Dispatch, then look at the item's state,
 * the counters, the recording page or the stored rows. The tasks transfer nothing and only count
 * calls, so an item's state moves by events alone. The last test runs the real scheduler and feeds
 * its messages back into the bookkeeping.
 */
#include <gmock/gmock.h>

#include "client/model/data_center.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/downloads.h"
#include "client/net/transfers/transfer_book.h"
#include "client/net/transfers/transfer_scheduler.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using State = TransferState;
using Action = TransferAction;
using Tab = TransferTab;

struct Counts {
  int starts = 0;
  int stops = 0;
  int made = 0;
  int cleaned = 0;
};

// Writes into the fixture's Counts by reference, so the counters must outlive the tasks that
// listed items still own.
class CountingTask : public TransferTask {
 public:
  explicit CountingTask(Counts& counts) : counts_(counts) {}
  void Start() override { ++counts_.starts; }
  void Stop() override { ++counts_.stops; }

 private:
  Counts& counts_;
};

class RecordingPage final : public TransferPage {
 public:
  void UpdateRow(const TransferRecord&) override { ++updated; }
  void RefreshTab(TransferTab tab) override { refreshed.push_back(tab); }

  int updated = 0;
  std::vector<TransferTab> refreshed;
};

class TransferBook : public testing::Test {
 protected:
  // This body runs before counts_ and page_ are destroyed, so tasks held by listed items go while
  // their counters still exist. The scheduler, which starts listed items, is destroyed before the
  // data center that lists them.
  ~TransferBook() override {
    CTransferScheduler::DestroyDownloadScheduler();
    CDataCenter::DestroyInstance();
  }

  static CDownloadManager& downloads() { return CDataCenter::GetInstance().downloads; }

  std::shared_ptr<CDownloadInfo> Listed(State state) {
    auto item = std::make_shared<CDownloadInfo>();
    // The id comes from the length of the list before adding: the first item is v0, the second v1.
    item->item_id = u"v" + FromUtf8(std::to_string(downloads().items().size()));
    item->task = std::make_unique<CountingTask>(counts_);
    item->state = state;
    downloads().AddDownload(item);
    return item;
  }

  // Replaces the making of tasks and the clean-up with counters. The default run of 0 is accepted
  // for a freshly listed item, while a run of 1 marks the event as coming from another task and
  // gets it ignored.
  void Dispatch(TransferRecord& item, Action action, int run = 0) {
    const TransferRules rules = {
        .make_task =
            [this] {
              ++counts_.made;
              return std::make_unique<CountingTask>(counts_);
            },
        .clean_up = [this] { ++counts_.cleaned; },
    };
    DispatchTransferEvent(downloads(), &page_, item, action, run, rules);
  }

  testing_support::ScratchHome home_;
  Counts counts_;
  RecordingPage page_;
};

TEST_F(TransferBook, MovesAnItemByItsStateAndTheAction) {
  const std::vector<Tab> kBoth = {Tab::Unfinished, Tab::Finished};
  // For example, Running with Finish must end as Finished with two stops, both tabs refreshed and
  // the task released. Rows with an empty tab list and no stops expect the event to change
  // nothing, as with the action value 9.
  const struct {
    State from;
    Action action;
    State to;
    int stops;
    std::vector<Tab> refreshed;
    bool keeps_task = true;
    int run = 0;  ///< Of the task that tells it: this one's is long over.
  } kCases[] = {
      {State::Waiting, Action::Progress, State::Running, 0, {Tab::Unfinished}},
      {State::Paused, Action::Progress, State::Paused, 0, {}},
      {State::Waiting, Action::Pause, State::Paused, 1, {Tab::Unfinished}},
      {State::Running, Action::Pause, State::Paused, 1, {Tab::Unfinished}},
      {State::Finished, Action::Pause, State::Finished, 0, {}},
      {State::Running, Action::Fail, State::Failed, 1, {Tab::Unfinished}},
      {State::Paused, Action::Fail, State::Paused, 0, {}},
      {State::Running, Action::Finish, State::Finished, 2, kBoth, false},
      {State::Waiting, Action::Finish, State::Waiting, 0, {}},
      {State::Paused, Action::Resume, State::Waiting, 0, {Tab::Unfinished}},
      {State::Failed, Action::Resume, State::Waiting, 0, {Tab::Unfinished}},
      {State::Running, Action::Resume, State::Running, 0, {}},
      {State::Finished, Action::Delete, State::Deleted, 1, kBoth, false},
      {State::Running, static_cast<Action>(9), State::Running, 0, {}},
      {State::Waiting, Action::Progress, State::Waiting, 0, {}, true, 1},
      {State::Running, Action::Fail, State::Running, 0, {}, true, 1},
  };
  for (const auto& expected : kCases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(expected.from) << " + " << static_cast<int>(expected.action));
    // The rows share one fixture, so what the previous row counted has to be cleared first.
    counts_ = {};
    page_.refreshed.clear();
    const auto item = Listed(expected.from);
    Dispatch(*item, expected.action, expected.run);
    EXPECT_EQ(item->state, expected.to);
    EXPECT_EQ(counts_.stops, expected.stops);
    // Vector equality also checks the order of the refreshes and that no tab is refreshed once too
    // often.
    EXPECT_EQ(page_.refreshed, expected.refreshed);
    EXPECT_EQ(item->task != nullptr, expected.keeps_task);
    // Listed gives the items a task, so even the rows that resume one must not make another.
    EXPECT_EQ(counts_.made, 0);
    EXPECT_EQ(counts_.cleaned, expected.to == State::Deleted ? 1 : 0);
  }
}

TEST_F(TransferBook, RedrawsARunningRowAndGivesAResumedOneATaskWhenItHasNone) {
  const auto running = Listed(State::Running);
  // The item is already Running, so its row is updated in place; the table above expects a tab
  // refresh only when Progress moves it out of Waiting.
  Dispatch(*running, Action::Progress);
  EXPECT_EQ(page_.updated, 1);

  const auto failed = Listed(State::Failed);
  // Without a task, Resume has to call make_task.
  failed->task.reset();
  Dispatch(*failed, Action::Resume);
  EXPECT_EQ(counts_.made, 1);
  EXPECT_TRUE(failed->task);
}

TEST_F(TransferBook, StoresWhereAPausedDownloadStood) {
  const auto item = Listed(State::Running);
  item->total_bytes = 1000;
  item->done_bytes = 400;
  Dispatch(*item, Action::Pause);
  // Reads the rows back through a separate CLocalDb, so the values checked are the stored ones and
  // not those of the item in memory.
  const auto rows = CLocalDb().LoadDownloadRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->state, State::Paused);
  EXPECT_EQ(rows[0]->done_bytes, 400u);
  EXPECT_EQ(rows[0]->total_bytes, 1000u);
}

TEST_F(TransferBook, DropsTheEventsOfAnItemThatIsNoLongerListed) {
  // Never passed to AddDownload. A listed Running item would be paused and stopped by the same
  // Pause, so being unlisted is what makes the difference here.
  auto stray = std::make_shared<CDownloadInfo>();
  stray->state = State::Running;
  stray->task = std::make_unique<CountingTask>(counts_);
  for (const auto action : {Action::Progress, Action::Pause, Action::Fail, Action::Delete}) {
    Dispatch(*stray, action);
  }
  EXPECT_EQ(stray->state, State::Running);
  EXPECT_EQ(counts_.stops, 0);
  EXPECT_TRUE(page_.refreshed.empty());
}

TEST_F(TransferBook, SchedulerStartsTheNewestWaitingItemOnlyIfItStillRunsThen) {
  testing_support::MessageLog log;
  bool pause_at_start = true;
  log.handler = [&](const platform::Message& message) {
    if (message.id != WM_DOWNLOAD_EVENT) return;
    DispatchDownloadEvent(log.mailbox(), nullptr, message);
    // The user pauses it before the scheduler gets to start it.
    if (std::exchange(pause_at_start, false)) {
      // Runs inside the handling of the scheduler's first event, so the item is Paused by the time
      // the handler returns. The exchange lets this happen once, and the next item is left to
      // start.
      DispatchDownloadEvent(log.mailbox(), nullptr,
                            TransferEvent(message.payload.As<CDownloadInfo>(), Action::Pause));
    }
  };
  const auto older = Listed(State::Waiting);
  const auto newer = Listed(State::Waiting);
  // Both items are listed beforehand, so the first choice is between the two.
  ASSERT_EQ(CTransferScheduler::GetDownloadScheduler().StartDownloads(log.mailbox()), 0);

  // The one start belongs to older: newer was chosen first but paused before its Start.
  ASSERT_TRUE(testing_support::Eventually([&] { return counts_.starts == 1; }));
  EXPECT_EQ(newer->state, State::Paused);
  EXPECT_EQ(older->state, State::Running);

  const auto later = Listed(State::Waiting);
  // Finishing older lets the scheduler go on to later. The paused newer is passed over, as it is
  // no longer Waiting.
  Dispatch(*older, Action::Finish);
  ASSERT_TRUE(testing_support::Eventually([&] { return counts_.starts == 2; }));
  EXPECT_EQ(later->state, State::Running);
}

}  // namespace
}  // namespace vemla
