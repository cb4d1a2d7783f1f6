/*
 * Drives the running client with simulated taps and drags through three journeys: pictures of huge
 * size, a tour from the featured list through the settings to the exit question, and a close from
 * the desktop while a popup is up. Each test queues its steps, most of them a condition to wait
 * for and an action to do once it holds, and then Run() plays them in that order. What the steps
 * note in the test's local variables is compared in later steps or after Run() returns.
 */
#include "client/net/picture_loaders.h"
#include "client/screens/pages/channel_page.h"
#include "client/screens/pages/video_list_pages.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/toast.h"
#include "client/ui/skin_files.h"
#include "tests/journeys/shell_journey.h"
#include "tests/support/peak_memory.h"
#include "tests/support/png_bytes.h"

namespace vemla::journeys {
namespace {

constexpr Point kSettingsButton = {240, 319};
constexpr Point kClearCacheButton = {240, 303};

class BrowseJourney : public ShellJourney {
 protected:
  // Null while no video list page is shown, so a step's condition can ask before the list exists.
  // The page is looked up anew at each call, since a pointer kept over a change of page could
  // outlive it.
  const CVideoBrowseList* Rows() const {
    const auto* page = dynamic_cast<const CVideoListPages*>(dialog_.page());
    return page ? &page->rows() : nullptr;
  }
  int RowCount() const { return Rows() ? Rows()->GetCount() : 0; }
  int RowsWithPicture() const {
    int count = 0;
    for (int i = 0; i < RowCount(); ++i) count += Rows()->item(i).record()->HasPicture();
    return count;
  }
};

/// Far below what such pictures cost kept whole (64 MB each), above what the client needs.
constexpr std::size_t kMostGrowth = 150u << 20;

TEST_F(BrowseJourney, PicturesOfHugeSizeCostOnlyWhatIsShown) {
  {
    // 64 MB of pixels in some 70 KB of PNG, on every row and every channel's tile.
    const platform::Bytes png =
        testing_support::PngBytes(Canvas({4096, 4096}, platform::Rgb(0x2266AA)).ToImage());
    const std::string bytes(AsChars(png));
    const demo::Site site = service_->Snapshot();
    for (const auto& video : site.videos) service_->PutFile(video.picture_path, bytes);
    for (const auto& channel : site.channels) service_->PutFile(channel.icon_path, bytes);
  }
  // Reset only after the block above has freed the canvas, the PNG and its copy, so that the
  // test's own 64 MB of pixels stay out of the measured peak.
  testing_support::ResetPeakMemory();
  const std::size_t before = testing_support::PeakMemory();
  WhenPage(PageType::Featured, [] {});
  Step(
      "the first rows' pictures",
      [&] { return RowsWithPicture() >= CPictureLoader::kPositionsPerRun; },
      [&] {
        Shoot("huge_pictures");
        Tap(kChannelsTab);
      });
  Step(
      "the channels' icons",
      [&] {
        // No page or no tiles yet means not done: without this check an empty grid would pass the
        // loop below.
        const auto* page = Shown<CChannelPage>();
        if (!page || page->tiles().GetCount() == 0) return false;
        for (int i = 0; i < page->tiles().GetCount(); ++i) {
          if (!page->tiles().item(i).record()->HasPicture()) return false;
        }
        return true;
      },
      [&] {
        Shoot("huge_icons");
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
  // The limit has room for two such pictures kept whole (128 MB) but not for three (192 MB).
  EXPECT_TRUE(testing_support::PeakGrewLessThan(before, kMostGrowth));
}

TEST_F(BrowseJourney, StartBrowseVisitTheSettingsComeBackAndExit) {
  int first_page = 0;
  int shown = 0;
  std::size_t index_requests = 0;
  WhenPage(PageType::Featured, [&] { first_page = RowCount(); });
  Step(
      "thumbnails", [&] { return RowCount() > 0 && Rows()->item(0).record()->HasPicture(); },
      [] { Shoot("featured"); });
  // A fling to the end and a pull past it bring the next page.
  for (int fling = 0; fling < 12; ++fling) {
    Then([] { platform::robot::Drag({240, 640}, {240, 140}, std::chrono::milliseconds(80)); });
  }
  Step(
      "the next page", [&] { return RowCount() > first_page && !Rows()->load_pending(); },
      [&] {
        EXPECT_GT(dialog_.page()->GetHistoryPos(), 0);
        Shoot("featured_next_page");
        Tap(kOptionsTab);
      });
  Then([] {
    Shoot("options");
    Tap(kSettingsButton);
  });
  WhenPage(PageType::Settings, [] { Tap(kClearCacheButton); });
  Step(
      "the cache cleared", [] { return CurrentToast() == nullptr; },
      [&] {
        Shoot("settings");
        // Counted just before Back, so that even one request made for the returning list shows as
        // a difference.
        index_requests = service_->Requests("/ih").size();
        Tap(kBackButton);
      });
  // Back shows what the model still holds, without a request.
  WhenPage(PageType::Featured, [&] {
    shown = RowCount();
    EXPECT_EQ(service_->Requests("/ih").size(), index_requests);
    platform::robot::TapOkButton();
  });
  Then([] {
    Shoot("exit_question");
    Tap(MenuButton(PopupType::Exit, 1));
  });
  // Cancel leaves the client running; Exit ends it.
  Then([&] {
    EXPECT_EQ(CurrentPage(), PageType::Featured);
    platform::robot::TapOkButton();
  });
  Then([] { Tap(MenuButton(PopupType::Exit, 0)); });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(dialog_.closing());
  // More rows after Back than the first page had: the ones that the flings brought were kept too.
  EXPECT_GT(shown, first_page);
}

TEST_F(BrowseJourney, TheDesktopsCloseButtonShutsDownFromInsideAPopup) {
  WhenPage(PageType::Featured, [] { Tap(kOptionsTab); });
  // The close has to come while the options' own dialog is active, so the step waits for that
  // dialog first.
  Step(
      "the options", [] { return platform::Screen::ActiveDialog() != nullptr; },
      [] { platform::robot::CloseDesktopWindow(); });
  // The orderly shut-down ends the dialog as Exit does.
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(dialog_.closing());
}

}  // namespace
}  // namespace vemla::journeys
