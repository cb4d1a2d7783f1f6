// The data model's lists and histories, and what it keeps from one run of the client to the next.
#include "client/model/data_center.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::Pointee;

/// Counts the tasks that were stopped before they were destroyed.
class CountingTask : public TransferTask {
 public:
  explicit CountingTask(int& stopped_ones) : stopped_ones_(stopped_ones) {}
  // The flag adds 0 or 1, so a task destroyed without a Stop leaves the count as it was.
  ~CountingTask() override { stopped_ones_ += stopped_; }
  void Start() override {}
  void Stop() override { stopped_ = true; }

 private:
  int& stopped_ones_;
  bool stopped_ = false;
};

std::shared_ptr<CDownloadInfo> Download(std::u16string item_id, TransferState state) {
  auto item = std::make_shared<CDownloadInfo>();
  item->item_id = std::move(item_id);
  item->state = state;
  return item;
}

std::shared_ptr<CVideoDetail> Detail(std::u16string item_id) {
  auto detail = std::make_shared<CVideoDetail>();
  detail->item_id = std::move(item_id);
  return detail;
}

auto ItemIds(const auto& items) {
  std::vector<std::u16string> ids;
  for (const auto& item : items) ids.emplace_back(OrEmpty(item->item_id));
  return ids;
}

class DataCenter : public testing::Test {
 protected:
  // This body runs before the member home is destroyed, so what closing the model writes still
  // finds its folder.
  ~DataCenter() override { CDataCenter::DestroyInstance(); }

  /// As the next start of the client sees it.
  CDataCenter& Restart() {
    // The new instance fills its lists from the stored tables. References taken from the old one
    // are dead after this call.
    CDataCenter::DestroyInstance();
    return CDataCenter::GetInstance();
  }

  testing_support::ScratchHome home;
};

TEST_F(DataCenter, OneInstanceUntilItIsDestroyed) {
  CDataCenter& model = CDataCenter::GetInstance();
  EXPECT_EQ(&CDataCenter::GetInstance(), &model);
  model.search_history.AddSearchKeyword(u"a");
  EXPECT_TRUE(Restart().search_history.keywords().empty());
  CDataCenter::DestroyInstance();
  CDataCenter::DestroyInstance();
}

TEST_F(DataCenter, DownloadsAreStartedNewestFirstAndOneAtATime) {
  CDownloadManager& downloads = CDataCenter::GetInstance().downloads;
  EXPECT_EQ(downloads.FindWaiting(), nullptr);
  downloads.AddDownload(Download(u"a", TransferState::Waiting));
  downloads.AddDownload(Download(u"b", TransferState::Waiting));
  // Both wait; "b" was added last, so it stands at the front with row 2 and is picked before "a".
  EXPECT_EQ(downloads.FindWaiting()->row_id, 2);
  EXPECT_TRUE(downloads.CanStart());
  // The list is newest first, so index 1 is "a". One running download is enough to hold back the
  // next start, though "b" still waits.
  downloads.Downloads()[1]->state = TransferState::Running;
  EXPECT_FALSE(downloads.CanStart());

  downloads.AddDownload(Download(u"c", TransferState::Finished));
  downloads.AddDownload(Download(u"d", TransferState::Failed));
  // Downloads() now holds d, c, b, a, yet the tab gives a, b, d. A failed download counts as
  // unfinished.
  EXPECT_THAT(ItemIds(downloads.DownloadsOf(TransferTab::Unfinished)),
              ElementsAre(u"a", u"b", u"d"));
  EXPECT_THAT(ItemIds(downloads.DownloadsOf(TransferTab::Finished)), ElementsAre(u"c"));
  EXPECT_EQ(downloads.FindDownloadByItemId(u"c"), downloads.Downloads()[1]);
  EXPECT_EQ(downloads.FindDownloadByItemId(u"C"), nullptr);
  EXPECT_EQ(downloads.FindDownloadByItemId(std::nullopt), nullptr);
}

TEST_F(DataCenter, ClosingPausesWhatWasUnderWay) {
  CDownloadManager& downloads = CDataCenter::GetInstance().downloads;
  int stopped_ones = 0;
  for (const auto state : {TransferState::Running, TransferState::Waiting, TransferState::Paused,
                           TransferState::Deleted}) {
    auto item = Download(u"v", state);
    // The item owns its task, so closing has to stop and release it through the item. All four
    // items are given one, whatever their state.
    item->SetTask(std::make_unique<CountingTask>(stopped_ones));
    // AddDownload writes the 100 into the row; the 200 set after it reaches the row only if
    // closing saves progress.
    item->done_bytes = 100;
    downloads.AddDownload(item);
    item->done_bytes = 200;  // Known in memory only, until the list saves it.
  }
  // The back is the oldest item, row 1. This copy of the pointer keeps it alive when the model is
  // gone, so that its task can be looked at.
  const auto running = downloads.Downloads().back();
  // A deleted video that is downloaded again has a row of its own, which closing keeps.
  downloads.AddDownload(Download(u"v", TransferState::Waiting));

  CDataCenter::DestroyInstance();
  EXPECT_EQ(running->task, nullptr);
  EXPECT_EQ(stopped_ones, 4);

  const auto paused = [](std::int64_t row, std::uint64_t bytes) {
    return Pointee(AllOf(
        Field(&TransferRecord::row_id, row), Field(&TransferRecord::state, TransferState::Paused),
        testing::ResultOf([](const auto& item) { return item.done_bytes.load(); }, bytes)));
  };
  // Rows 1 and 2 were running and waiting, so closing saved their 200 bytes. Row 3 was already
  // paused and keeps the 100 it was added with. Row 4 was deleted and is gone, while row 5 has the
  // same item id and stays: the row must be removed by its row id, not by its item id.
  EXPECT_THAT(CDataCenter::GetInstance().downloads.items(),
              ElementsAre(paused(5, 0), paused(3, 100), paused(2, 200), paused(1, 200)));
}

TEST_F(DataCenter, UploadsBelongToTheSignedInUser) {
  CDataCenter& model = CDataCenter::GetInstance();
  model.current_user = {true, u"me"};
  auto upload = std::make_shared<CUploadInfo>();
  // The owner of the row is current_user at the time of the call, so row 1 goes to "me" and row 2
  // to "other".
  model.uploads.AddUpload(upload);
  model.current_user = {true, u"other"};
  model.uploads.AddUpload(std::make_shared<CUploadInfo>());
  EXPECT_EQ(upload->row_id, 1);

  model.ClearCurrentUser();
  EXPECT_TRUE(model.uploads.items().empty());
  model.current_user = {true, u"me"};
  model.uploads.LoadUploads();
  // A second load must replace the list; if it appended, row 1 would be there twice.
  model.uploads.LoadUploads();
  EXPECT_THAT(model.uploads.items(), ElementsAre(Pointee(Field(&TransferRecord::row_id, 1))));
  model.current_user = {true, u"other"};
  model.uploads.LoadUploads();
  EXPECT_THAT(model.uploads.items(), ElementsAre(Pointee(Field(&TransferRecord::row_id, 2))));
}

TEST_F(DataCenter, WatchedVideoMovesToTheFrontAndItsRowBecomesTheNewest) {
  CWatchHistoryModel& history = CDataCenter::GetInstance().watch_history;
  for (const auto* id : {u"a", u"b", u"c"}) history.AddToWatchHistory(*Detail(id));
  history.AddToWatchHistory(*Detail(u"c"));
  EXPECT_THAT(ItemIds(history.items()), ElementsAre(u"c", u"b", u"a"));
  history.AddToWatchHistory(*Detail(u"a"));
  EXPECT_THAT(ItemIds(history.items()), ElementsAre(u"a", u"c", u"b"));
  // Rows are loaded newest first, so this order survives the restart only if the row of "a" was
  // replaced by one with a higher id.
  EXPECT_THAT(ItemIds(Restart().watch_history.items()), ElementsAre(u"a", u"c", u"b"));

  CWatchHistoryModel& reloaded = CDataCenter::GetInstance().watch_history;
  // A video without an id matches no entry. The next call removes "c", at index 1, from both the
  // list and the table.
  EXPECT_FALSE(reloaded.RemoveFromWatchHistory(CVideoInfo()));
  EXPECT_TRUE(reloaded.RemoveFromWatchHistory(*reloaded.items()[1]));
  EXPECT_THAT(ItemIds(Restart().watch_history.items()), ElementsAre(u"a", u"b"));
}

TEST_F(DataCenter, WatchHistoryHoldsAHundredAndOne) {
  CWatchHistoryModel& history = CDataCenter::GetInstance().watch_history;
  // Videos "0" to "99" go in, then "new" makes 101. "newer" would make 102, so the oldest, "0",
  // leaves the list and "1" becomes the last.
  for (int video = 0; video < 100; ++video)
    history.AddToWatchHistory(*Detail(Format(u"%d", video)));
  history.AddToWatchHistory(*Detail(u"new"));
  EXPECT_EQ(history.items().size(), 101u);
  history.AddToWatchHistory(*Detail(u"newer"));
  EXPECT_EQ(history.items().size(), 101u);
  EXPECT_EQ(history.items().back()->item_id, u"1");
  EXPECT_EQ(Restart().watch_history.items().size(), 102u) << "trimmed rows stay in the table";
}

TEST_F(DataCenter, SearchHistoryKeepsTheFiveNewest) {
  CSearchHistory history;
  EXPECT_EQ(history.GetFirstSearchKeyword(), std::nullopt);
  // The empty keyword is dropped and the repeated "2" is kept twice. That makes six entries, of
  // which the oldest, "1", falls out.
  for (const auto* keyword : {u"1", u"", u"2", u"2", u"3", u"4", u"5"}) {
    history.AddSearchKeyword(keyword);
  }
  EXPECT_THAT(history.keywords(), ElementsAre(u"5", u"4", u"3", u"2", u"2"));
  EXPECT_EQ(history.GetFirstSearchKeyword(), u"5");
}

TEST_F(DataCenter, ChannelsAndTheListThatAVideoCameFrom) {
  CColumnListModel columns;
  columns.items.Append({.id = u"Ab"});
  // An entry without an id must not be found by a lookup for a missing id.
  columns.items.Append({});
  EXPECT_EQ(columns.FindItemById(u"Ab"), columns.items.GetItemAt(0));
  EXPECT_EQ(columns.FindItemById(u"ab"), nullptr);
  EXPECT_EQ(columns.FindItemById(std::nullopt), nullptr);
  EXPECT_EQ(columns.items.GetItemAt(2), nullptr);

  // Missing text gives no origin, while empty text gives one with an empty value. A search needs
  // no text, as its pair is fixed.
  const std::pair<CVideoListModel, std::optional<QueryPair>> cases[] = {
      {{.kind = VideoListKind::Channel, .type_text = u"7"}, QueryPair{u"columnid", u"7"}},
      {{.kind = VideoListKind::Featured, .type_text = u"hot"}, QueryPair{u"type", u"hot"}},
      {{.kind = VideoListKind::Search}, QueryPair{u"search", u"1"}},
      {{.kind = VideoListKind::Channel}, std::nullopt},
      {{.kind = VideoListKind::Featured}, std::nullopt},
      {{.kind = VideoListKind::Featured, .type_text = u""}, QueryPair{u"type", u""}},
      {{.kind = VideoListKind::Ranking}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& [list, origin] : cases) EXPECT_EQ(list.DetailOrigin(), origin);
}

TEST_F(DataCenter, NextProcessReadsWhatThisOneWrote) {
  // The fork comes before the parent has an instance, so what the parent reads later can come only
  // from the files.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CDataCenter& model = CDataCenter::GetInstance();
    model.downloads.AddDownload(Download(u"v", TransferState::Running));
    model.watch_history.AddToWatchHistory(*Detail(u"w"));
    model.login.remembered = {u"me@x.cn", u"密码 secret", true};
    model.login.SaveLoginInfo();
    model.identity.session.ci = u"ci";
    model.identity.SaveClientIds();
    // _exit runs no destructors, so the model is closed by hand. A plain return would let the
    // child destroy the fixture and go on with the tests after this one.
    CDataCenter::DestroyInstance();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const CDataCenter& model = CDataCenter::GetInstance();
  EXPECT_THAT(model.downloads.items(),
              ElementsAre(Pointee(Field(&TransferRecord::state, TransferState::Paused))));
  EXPECT_THAT(ItemIds(model.watch_history.items()), ElementsAre(u"w"));
  EXPECT_EQ(model.login.remembered, (CLoginInfo{u"me@x.cn", u"密码 secret", true}));
  EXPECT_EQ(model.identity.params.ci, u"ci");
}

}  // namespace
}  // namespace vemla
