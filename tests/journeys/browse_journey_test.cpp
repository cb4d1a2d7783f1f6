#include "client/screens/pages/video_list_pages.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/toast.h"
#include "client/ui/skin_files.h"
#include "tests/journeys/shell_journey.h"

namespace vemla::journeys {
namespace {

constexpr Point kSettingsButton = {240, 319};
constexpr Point kClearCacheButton = {240, 303};

class BrowseJourney : public ShellJourney {
 protected:
  const CVideoBrowseList* Rows() const {
    const auto* page = dynamic_cast<const CVideoListPages*>(dialog_.page());
    return page ? &page->rows() : nullptr;
  }
  int RowCount() const { return Rows() ? Rows()->GetCount() : 0; }
};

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
  EXPECT_GT(shown, first_page);
}

TEST_F(BrowseJourney, TheDesktopsCloseButtonShutsDownFromInsideAPopup) {
  WhenPage(PageType::Featured, [] { Tap(kOptionsTab); });
  Step(
      "the options", [] { return platform::Screen::ActiveDialog() != nullptr; },
      [] { platform::robot::CloseDesktopWindow(); });
  // The orderly shut-down ends the dialog as Exit does.
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(dialog_.closing());
}

}  // namespace
}  // namespace vemla::journeys
