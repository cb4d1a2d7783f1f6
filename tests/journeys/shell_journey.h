// The real program against the demo service, driven by pen events as a user would. The user's part
// is best a list of steps, each waiting for what the screen must show before it acts: a step never
// waits inside a handler, so the popups that the program opens run as they would for a user. A
// part that is one function (Run(user)) waits with Eventually, which can't see past a popup that
// opens meanwhile: the popup's own loop runs above the wait until the popup ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/model/data_center.h"
#include "client/screens/main_dialog.h"
#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/popup_host.h"
#include "demo/catalogue.h"
#include "demo/service.h"
#include "platform/core/message_loop.h"
#include "platform/gui/robot.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/client/screens/steps.h"
#include "tests/support/headless_screen.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla::journeys {

using platform::Point;
using testing::MenuButton;
using testing::PopupFrame;
using testing::Showing;
using testing::ShownPanel;
using testing_support::Eventually;

// Where the pen goes in the client area, on the pages that several journeys visit.
inline constexpr Point kChannelsTab = {144, 712};
inline constexpr Point kUserSpaceTab = {240, 712};
inline constexpr Point kUploadTab = {336, 712};
inline constexpr Point kOptionsTab = {432, 712};
inline constexpr Point kBackButton = {63, 31};
/// The header's right button: Search, Logout or Put comment, as the page has it.
inline constexpr Point kCornerButton = {416, 31};
inline constexpr Point kFirstVideo = {240, 135};
/// Of a transfer manager's list, below its tabs.
inline constexpr Point kFirstTransfer = {240, 180};
inline constexpr Point kFinishedTab = {360, 84};
/// Of the details page.
inline constexpr Point kDownloadButton = {239, 249};
inline constexpr Point kCommentsButton = {391, 402};

class ShellJourney : public ::testing::Test {
 protected:
  using Act = testing::Steps::Act;

  /// The service at its address, or none at all: then the address leads nowhere.
  explicit ShellJourney(bool with_service = true) {
    if (with_service) service_ = std::make_unique<demo::Service>();
    testing_support::UseService(service_ ? service_->Host() : "127.0.0.1:9");
  }

  void Step(
      std::string what, testing::Steps::Ready ready, Act act = [] {}) {
    steps_.Step(std::move(what), std::move(ready), std::move(act));
  }
  void Then(Act act) { steps_.Then(std::move(act)); }
  void WhenPage(PageType type, Act act) {
    Step(
        "page " + std::to_string(static_cast<int>(type)),
        [this, type] { return CurrentPage() == type && !platform::Screen::wait_cursor(); },
        std::move(act));
  }
  /// Acts on the text of the message popup that is up.
  void WhenMessage(std::function<void(std::u16string)> act) {
    Step(
        "a message", [] { return ShownMessage() != nullptr; },
        [act = std::move(act)] { act(ShownMessage()->text().value_or(u"")); });
  }

  /// Runs the client and the steps; the answer is how the client ended. All steps must have run.
  int Run() { return Run(dialog_); }
  /// The same with another dialog: the program started again.
  int Run(CMainDlg& dialog) {
    return steps_.While([&] { return dialog.RunModal(); });
  }

  /// Runs the client with the user's part as one function.
  int Run(const platform::Work& user) {
    platform::PostToUiThread(user);
    return dialog_.RunModal();
  }
  static void Settle() {
    EXPECT_TRUE(Eventually([] { return !platform::robot::InputPending(); }));
  }
  [[nodiscard]] bool AwaitPage(PageType type) {
    return Eventually([&] { return CurrentPage() == type && !platform::Screen::wait_cursor(); });
  }

  PageType CurrentPage() const { return dialog_.page() ? dialog_.page()->type() : PageType::None; }
  /// The page on screen as what it is, or null when another one is.
  template <class Page>
  static const Page* Shown(const CMainDlg& dialog) {
    return dynamic_cast<const Page*>(dialog.page());
  }
  template <class Page>
  const Page* Shown() const {
    return Shown<Page>(dialog_);
  }

  static const CMessagePopup* ShownMessage() {
    return dynamic_cast<const CMessagePopup*>(ShownPanel());
  }
  /// The close button of the popup on screen.
  static void ClosePopup();

  /// In the dialog's coordinates.
  static void Tap(Point point) {
    platform::robot::Tap({point.x, point.y + platform::kTitleBarHeight});
  }
  /// Signs in by itself at the start, from the stored login, as after a restart.
  static void RememberDemoLogin() {
    CLoginModel& login = CDataCenter::GetInstance().login;
    login.remembered = {.email = platform::FromUtf8(demo::kDemoEmail),
                        .password = platform::FromUtf8(demo::kDemoPassword),
                        .is_save = true};
    login.SaveLoginInfo();
    CDataCenter::DestroyInstance();
  }
  static void Shoot(const std::string& name) {
    const auto file = std::filesystem::path(::testing::TempDir()) / ("journey_" + name + ".png");
    EXPECT_TRUE(platform::robot::Screenshot().SavePng(file));
  }

  testing_support::ScratchHome home_;
  std::unique_ptr<demo::Service> service_;
  testing_support::HeadlessScreen screen_;
  CMainDlg dialog_;

 private:
  testing::Steps steps_;
};

}  // namespace vemla::journeys
