/*
 * Covers the pages that move files and the reminder that offers upgrades. The reminder tests check
 * time differences and what is remembered from one offer to the next. The page tests create a page
 * on a backdrop, drive it by direct calls and release it before the modal loop ends. Pages read
 * their data from the CDataCenter singleton, so a test fills that first and destroys it at its
 * end.
 */
#include <gtest/gtest.h>

#include "client/model/data_center.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/transfer_pages.h"
#include "client/screens/pages/upgrade_page.h"
#include "client/screens/pages/upload_page.h"
#include "client/screens/upgrade_reminder.h"
#include "platform/core/settings.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_server.h"

namespace vemla {
namespace {

using testing::Backdrop;

TEST(UpgradeReminderTest, SecondsBetweenTheServicesTimes) {
  // The result is signed, later minus earlier. A time that can't be read yields exactly the
  // waiting period, so an offer with a broken timestamp counts as due instead of being held back
  // for good.
  const struct {
    OptionalText later, earlier;
    std::int64_t seconds;
  } cases[] = {
      {u"20240116120000", u"20240101120000", 15 * 86400},
      {u"20240101120001", u"20240101120000", 1},
      {u"20240101120000", u"20240116120000", -15 * 86400},
      // Missing, or no date at all: as long as the reminder waits.
      {{}, u"20240101120000", kUpgradeReminderSeconds},
      {u"2024010112", u"20240101120000", kUpgradeReminderSeconds},
      {u"20241301120000", u"20240101120000", kUpgradeReminderSeconds},
      {u"2024013212000x", u"20240101120000", kUpgradeReminderSeconds},
  };
  for (const auto& [later, earlier, seconds] : cases) {
    EXPECT_EQ(SecondsBetweenTimestamps(later, earlier), seconds)
        << platform::ToUtf8(OrEmpty(later));
  }
}

TEST(UpgradeReminderTest, TheSameVersionIsOfferedAgainOnlyFifteenDaysLater) {
  // The last proposal is remembered between calls, so the test needs a home of its own that starts
  // without one.
  const testing_support::ScratchHome home;
  // The rows build on each other. The third is one second short of 15 days after the first. The
  // fourth is offered although the second was refused just six days earlier, so a refusal doesn't
  // restart the wait; an offer does, which is why the 17th is refused. Another version is offered
  // at once.
  const struct {
    std::u16string version, timestamp;
    bool offered;
  } offers[] = {
      {u"2.1", u"20240101000000", true},
      {u"2.1", u"20240110000000", false},
      {u"2.1", u"20240115235959", false},
      {u"2.1", u"20240116000000", true},  // 15 days after the last proposal
      {u"2.1", u"20240117000000", false},
      {u"2.2", u"20240117000001", true},
  };
  for (const auto& [version, timestamp, offered] : offers) {
    EXPECT_EQ(CheckUpgradeReminder({.version = version, .timestamp = timestamp}), offered)
        << platform::ToUtf8(timestamp);
  }
}

TEST(UpgradePageTest, ItsReleaseStopsTheDownload) {
  // At shut-down the page is released first and destroyed only after the model that the task
  // reads: the task must not outlive the release.
  const testing_support::ScratchHome home;
  // Without a key nothing is fetched.
  platform::ChangeSettings(
      [](platform::Settings& settings) { settings.package_key = std::u16string(64, u'0'); });
  testing_support::ScriptedServer server;
  // The server takes the request and doesn't reply, which keeps the download running until the
  // page is released.
  server.Answer(testing_support::RawReply::Silence());
  CDataCenter::GetInstance().upgrade.info.download_url =
      platform::FromUtf8(server.Url("/package.cab"));
  const testing_support::HeadlessScreen screen;
  Backdrop backdrop;
  backdrop.Run([&] {
    CUpgradeDownloadPage page;
    page.Create(backdrop);
    // Waits until the request has reached the server. Otherwise Release could come before the task
    // had begun, and the test would show nothing about stopping it.
    ASSERT_TRUE(testing_support::Eventually([&] { return !server.requests().empty(); }));
    EXPECT_TRUE(page.downloading());
    page.Release();
    // Checked straight after Release, without waiting: the download has to be over by the time
    // Release returns.
    EXPECT_FALSE(page.downloading());
  });
  CDataCenter::DestroyInstance();
}

TEST(UpgradePageTest, ThePackageIsNamedForTheVersionWithoutWhatNoNameHolds) {
  EXPECT_EQ(CUpgradeDownloadPage::PackageName(u"2.1"), u"VemlaMobile_2.1.cab");
  // The backslashes, the slash and the colon go while the dots stay, so ..\..\x/y:1 becomes
  // ....xy1 and the result is a single file name.
  EXPECT_EQ(CUpgradeDownloadPage::PackageName(u"..\\..\\x/y:1"), u"VemlaMobile_....xy1.cab");
  EXPECT_EQ(CUpgradeDownloadPage::PackageName(std::nullopt), u"VemlaMobile_.cab");
}

class TransferPagesTest : public ::testing::Test {
 protected:
  // The body of a destructor runs before the members are destroyed, so both singletons go while
  // the scratch home and the screen still exist.
  ~TransferPagesTest() override {
    CNavHistory::DestroyInstance();
    CDataCenter::DestroyInstance();
  }

  testing_support::ScratchHome home_;
  testing_support::HeadlessScreen screen_;
  Backdrop host_;
};

TEST_F(TransferPagesTest, NamesFromTheFileWhicheverSeparatorItsPathUses) {
  // Longer than a title may be: the title keeps the first 40 characters while the introduction
  // takes the full 50.
  const std::u16string long_name(50, u'长');
  // The name runs from the last separator of either kind to the last dot after it, so 假期.final.mp4
  // keeps its inner dot. A file without an extension gives empty names, and the dot in the folder
  // a.b doesn't count as one. Those rows follow filled ones, so they also show that old names are
  // cleared.
  const struct {
    std::u16string path;
    std::u16string title, introduction;
  } cases[] = {
      {u"\\My Documents\\clip01.3gp", u"clip01", u"clip01"},
      {u"/home/user/假期.final.mp4", u"假期.final", u"假期.final"},
      {u"clip02.avi", u"clip02", u"clip02"},
      {u"\\My Documents\\noextension", u"", u""},
      {u"/a.b/c", u"", u""},
      {u"/videos/" + long_name + u".mp4", long_name.substr(0, 40), long_name},
  };
  host_.Run([&] {
    CUploadPage page;
    page.Create(host_);
    page.SetRect({0, 0, 480, 748});
    EXPECT_EQ(page.tag_box(0).GetText(), u"原创");
    for (const auto& [path, title, introduction] : cases) {
      page.FillNamesFromFile(path);
      EXPECT_EQ(page.title_box().GetText(), title) << platform::ToUtf8(path);
      EXPECT_EQ(page.introduction_box().GetText(), introduction) << platform::ToUtf8(path);
    }
    page.Release();
  });
}

TEST_F(TransferPagesTest, TabsListByStateAndARefreshOfTheOtherTabChangesNothing) {
  CDownloadManager& downloads = CDataCenter::GetInstance().downloads;
  using enum TransferState;
  // Newest first in the list, as added.
  for (const auto& [title, state] :
       std::initializer_list<std::pair<std::u16string, TransferState>>{{u"failed", Failed},
                                                                       {u"finished", Finished},
                                                                       {u"waiting", Waiting},
                                                                       {u"deleted", Deleted},
                                                                       {u"paused", Paused},
                                                                       {u"running", Running}}) {
    auto item = std::make_shared<CDownloadInfo>();
    item->title = title;
    item->state = state;
    downloads.AddDownload(std::move(item));
  }
  const auto titles = [](const CDownloadPage& page) {
    std::vector<std::u16string> shown;
    for (int i = 0; i < page.rows().GetCount(); ++i) {
      shown.emplace_back(OrEmpty(page.rows().item(i).record()->title));
    }
    return shown;
  };
  host_.Run([&] {
    CDownloadPage page;
    page.SetId(static_cast<int>(PageType::Downloads));
    page.Create(host_);
    page.SetRect({0, 0, 480, 748});
    // The unfinished tab also holds failed and paused downloads. The order is the reverse of the
    // adding above, with the finished and deleted items left out.
    EXPECT_EQ(titles(page),
              (std::vector<std::u16string>{u"running", u"waiting", u"paused", u"failed"}));
    // The finished tab isn't shown: its refresh leaves the rows.
    page.transfers()->transfer_page()->RefreshTab(TransferTab::Finished);
    EXPECT_EQ(page.rows().GetCount(), 4);
    // The tab bar makes the tab current before it tells of it.
    page.OnPenDown({.point = {360, 84}});
    page.tabs()->OnTabChanged(static_cast<int>(TransferTab::Finished));
    EXPECT_EQ(titles(page), (std::vector<std::u16string>{u"finished"}));
    // The same check the other way round: the unfinished tab is now the hidden one, and its four
    // items must not replace the one finished row.
    page.transfers()->transfer_page()->RefreshTab(TransferTab::Unfinished);
    EXPECT_EQ(page.rows().GetCount(), 1);
    page.Release();
  });
}

}  // namespace
}  // namespace vemla
