// The transfer pages and the upgrade, driven by the pen against the demo service: a download
// paused, carried over a restart and finished; an upload picked in the file dialog, paused,
// finished and listed among the user's uploads; a logout while an upload runs; and the upgrade
// package, opened when the service signed it and never when it didn't.
#include <fstream>

#include "client/model/data_center.h"
#include "client/screens/pages/my_upload_page.h"
#include "client/screens/pages/transfer_pages.h"
#include "client/screens/pages/upgrade_page.h"
#include "client/screens/pages/upload_page.h"
#include "client/screens/popups/channel_popup.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/upgrade_popup.h"
#include "client/ui/skin_files.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/registry.h"
#include "tests/journeys/shell_journey.h"

namespace vemla::journeys {
namespace {

// On the upload form.
constexpr Point kShoot = {239, 161};
constexpr Point kSelectFile = {382, 257};
constexpr Point kSelectChannel = {382, 456};
constexpr Point kSubmitUpload = {382, 593};
// On the settings page and the upgrade's download.
constexpr Point kCheckUpgrade = {240, 406};
constexpr Point kCancelUpgrade = {428, 722};

CDataCenter& Model() { return CDataCenter::GetInstance(); }

// A missing file and an empty one both read as an empty string. The upgrade tests rely on this
// when they poll for the installer's output before the installer has created it.
std::string ReadFile(const std::filesystem::path& path) {
  const auto bytes = platform::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

/// The path of an address of the service.
std::string PathOf(const OptionalText& address) {
  const std::string url = platform::ToUtf8(OrEmpty(address));
  const auto host = url.find('/', url.find("//") + 2);
  return host == std::string::npos ? url : url.substr(host);
}

// Turns the moves of a transfer into named steps, each a condition to wait for and an act to
// perform then. The helpers only declare steps; the conditions and acts work during Run, so the
// order of the calls is the order of the journey. Whatever a step captures by reference, such as a
// test's `item`, must still exist when Run is called.
class TransferJourney : public ShellJourney {
 protected:
  // `dialog` is held by reference because the restart test has a second one; `type` is copied,
  // since the parameter is gone by the time the step is tried.
  void OnPage(CMainDlg& dialog, PageType type, Act act) {
    Step(
        "page " + std::to_string(static_cast<int>(type)),
        [&dialog, type] {
          // The right page alone is not enough for a tap: a popup above it would make another
          // dialog the active one, and the wait cursor means that the client is still busy.
          return dialog.page() && dialog.page()->type() == type &&
                 platform::Screen::ActiveDialog() == &dialog && !platform::Screen::wait_cursor();
        },
        std::move(act));
  }
  void OnPopup(PopupType type, Act act) {
    Step(
        "popup " + std::to_string(static_cast<int>(type)), [type] { return Showing(type); },
        std::move(act));
  }
  // The text is checked with EXPECT, so that a wrong message is still closed and the steps behind
  // it can go on.
  void OnMessage(std::u16string expected) {
    Step(
        "a message", [] { return ShownMessage() != nullptr; },
        [expected] {
          EXPECT_EQ(ShownMessage()->text(), expected);
          ClosePopup();
        });
  }
  /// Opens the upload form from the navigation bar.
  void OpenUploadForm() {
    OnPage(dialog_, PageType::Featured, [] { Tap(kUploadTab); });
    OnPopup(PopupType::Upload, [] { Tap(MenuButton(PopupType::Upload, 0)); });
  }
  /// Fills the form with the file and the first channel, and sends it.
  void SubmitUpload(const std::filesystem::path& file) {
    // The title and introduction expected further down are "clip01", so `file` has to be named the
    // way MakeClip names it.
    OnPage(dialog_, PageType::Upload, [] { Tap(kSelectFile); });
    // The answer is itself the condition: the step is over once the robot reports that it has
    // answered the dialog, and no act follows.
    Step("the file dialog", [file] { return platform::robot::AnswerFileDialog(file); });
    OnPage(dialog_, PageType::Upload, [] { Tap(kSelectChannel); });
    OnPopup(PopupType::ChannelChoice, [] {
      const auto& popup = static_cast<const CRadioPopup&>(*ShownPanel());
      // The tap is worked out from the list on screen: a sixth of the way in from its left edge
      // and half a row down, which is the middle of the first row.
      const Rect list = popup.choices().GetRect();
      Tap({list.left + list.width() / 6, list.top + CRadioPopup::kRowHeight / 2});
    });
    // Choosing a row is followed by a tap 10 pixels inside the frame's top right corner. The next
    // step waits for the form to be the active dialog again, so this tap has to close the popup.
    Then([] {
      Shoot("popup_channel_choice");
      const Rect frame = PopupFrame(kTallFrame);
      Tap({frame.right - 10, frame.top + 10});
    });
    OnPage(dialog_, PageType::Upload, [this] {
      const auto* form = Shown<CUploadPage>(dialog_);
      // Nobody has typed anything here: both texts have to come from the picked file's name,
      // without its extension.
      EXPECT_EQ(form->title_box().GetText(), u"clip01");
      EXPECT_EQ(form->introduction_box().GetText(), u"clip01");
      EXPECT_TRUE(form->channel_id());
      Shoot("upload_form");
      // The first part arrives, the rest waits, so that there is something to pause.
      service_->Inject("POST /receive", demo::Fault::StallRequest(64 * 1024));
      // The stall must be in place before this tap, or the request could run through before it. It
      // lasts until a test calls ClearFaults.
      Tap(kSubmitUpload);
    });
  }
  /// The one upload on the manager page, once it runs.
  void WhenUploadRuns(std::shared_ptr<CUploadInfo>& item, Act act) {
    // The condition fills the caller's `item` as a side effect, so later steps can follow the same
    // record after the page has changed.
    Step(
        "the upload running",
        [this, &item] {
          const auto* page = Shown<CUploadManagerPage>(dialog_);
          if (!page || page->rows().GetCount() != 1) return false;
          item = std::static_pointer_cast<CUploadInfo>(page->rows().item(0).record());
          // The state alone wouldn't tell that the upload has reached the service, so a received
          // request is asked for as well.
          return item->state == TransferState::Running && !service_->Requests("/receive").empty();
        },
        std::move(act));
  }
  // 300 KB is well over the 64 KB that the stall in SubmitUpload lets through, so a good part
  // remains to be sent after the pause. The temporary stream is closed at the end of its
  // statement, so the file is complete on return.
  std::filesystem::path MakeClip() const {
    const auto file = home_.Outside("clip01.mp4");
    std::ofstream(file, std::ios::binary) << demo::GeneratedBytes(300 * 1024);
    return file;
  }

  /// A program that writes its arguments, one a line, into `out`.
  platform::Command FakeProgram(const std::string& name, const std::filesystem::path& out) const {
    // The command returned is the script followed by `out`. The script takes `out` as its first
    // argument and shifts it away, so only arguments added by the client are written: started with
    // "/x/a.cab" added, it leaves "/x/a.cab" and a line break in `out`.
    const auto program = home_.Outside(name);
    // With an old result gone, the mere existence of `out` later shows that the program ran.
    std::filesystem::remove(out);
    std::ofstream(program) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out\"\n";
    // The script is started directly and not through a shell, so it needs the execute permission,
    // which owner_all includes.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return {program.u16string(), out.u16string()};
  }
};

// Positions in the options menu, counted from 0. The tests use them for the signed-in menu too.
constexpr std::size_t kDownloadManager = 0;
constexpr std::size_t kSettings = 1;
constexpr std::size_t kLogout = 4;
constexpr std::size_t kExit = 5;

TEST_F(TransferJourney, DownloadPausedOverARestartEndsAsTheServedFile) {
  std::string video_path;
  std::shared_ptr<CDownloadInfo> item;
  OnPage(dialog_, PageType::Featured, [] { Tap(kFirstVideo); });
  OnPage(dialog_, PageType::VideoDetail, [&] {
    // The address is known only once the detail page has loaded, so the fault can't be set up
    // before this step. `video_path` is kept for the comparison with the served file at the end.
    video_path = PathOf(Model().video_detail.detail->download_url);
    // The first part comes, the rest waits, so that there is something to pause.
    service_->Inject("GET " + video_path, demo::Fault::Stall(64 * 1024));
    Tap(kDownloadButton);
  });
  OnMessage(u"该视频已成功加到下载列表中");
  Then([] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kDownloadManager)); });
  Step(
      "the download running",
      [&] {
        const auto* page = Shown<CDownloadPage>(dialog_);
        if (!page || page->rows().GetCount() != 1) return false;
        item = std::static_pointer_cast<CDownloadInfo>(page->rows().item(0).record());
        // 65,536 bytes are all that the stall lets through, so from here the download can't move
        // until the fault is cleared or it is paused.
        return item->state == TransferState::Running && item->done_bytes >= 64 * 1024;
      },
      [] {
        Shoot("download_page_running");
        Tap(kFirstTransfer);
      });
  OnPopup(PopupType::RunningDownload, [] {
    Shoot("popup_running_download");
    Tap(MenuButton(PopupType::RunningDownload, 1));
  });
  // The popup must be gone too, since the next tap is meant for the row beneath it.
  Step(
      "paused", [&] { return item->state == TransferState::Paused && !ShownPanel(); },
      [&] {
        // Cleared only after the pause has taken hold; earlier, the rest of the file could arrive
        // and leave nothing to resume.
        service_->ClearFaults();
        Tap(kFirstTransfer);
      });
  // The popup is only looked at and closed, so that the download is still paused when the client
  // exits.
  OnPopup(PopupType::StoppedDownload, [] {
    Shoot("popup_stopped_download");
    ClosePopup();
  });
  Step(
      "no popup", [] { return !ShownPanel(); }, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
  // Lets go of the first run's record. `item` stays null until the step "the download paused"
  // finds the row in the restarted client, and the steps that read it come after that one.
  item.reset();

  // The program again: the download is paused where it stopped, and goes on from there.
  CMainDlg restarted;
  OnPage(restarted, PageType::Featured, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kDownloadManager)); });
  Step(
      "the download paused",
      [&] {
        const auto* page = Shown<CDownloadPage>(restarted);
        if (!page || page->rows().GetCount() != 1) return false;
        item = std::static_pointer_cast<CDownloadInfo>(page->rows().item(0).record());
        return item->state == TransferState::Paused;
      },
      [] { Tap(kFirstTransfer); });
  // The second button resumes the download; nothing else is done before the wait for Finished.
  OnPopup(PopupType::StoppedDownload, [] { Tap(MenuButton(PopupType::StoppedDownload, 1)); });
  Step(
      "finished", [&] { return item->state == TransferState::Finished; },
      [&] { Tap(kFinishedTab); });
  Step(
      "on the finished tab",
      [&] {
        const auto* page = Shown<CDownloadPage>(restarted);
        return page && page->tab_bar().GetCurrent() == 1 && page->rows().GetCount() == 1;
      },
      [&] {
        Shoot("download_page_finished");
        const auto file = platform::HostPath(item->VideoPath());
        // A failing ASSERT leaves only this act, and with it the tap that opens the popup the next
        // step waits for.
        ASSERT_TRUE(file);
        // Equal content shows that the part from before the restart and the part fetched after it
        // were joined without a gap or an overlap.
        EXPECT_EQ(ReadFile(*file), service_->File(video_path));
        const auto ranges = service_->Requests("GET " + video_path);
        ASSERT_GE(ranges.size(), 2u);
        // The last request carries a Range header, so the client asked for the remainder and
        // didn't begin again at the first byte.
        EXPECT_FALSE(ranges.back().Header("range").empty());
        Tap(kFirstTransfer);
      });
  OnPopup(PopupType::FinishedDownload, [] {
    Shoot("popup_finished_download");
    ClosePopup();
  });
  Step(
      "no popup", [] { return !ShownPanel(); }, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(restarted);
}

TEST_F(TransferJourney, UploadPickedPausedAndResumedArrivesWholeAndIsListed) {
  const auto clip = MakeClip();
  std::shared_ptr<CUploadInfo> item;
  // The login is stored before Run, and the client comes up signed in: the menu at the end is
  // OptionsSignedIn.
  RememberDemoLogin();
  OpenUploadForm();
  SubmitUpload(clip);
  WhenUploadRuns(item, [] {
    Shoot("upload_manager_running");
    Tap(kFirstTransfer);
  });
  OnPopup(PopupType::RunningUpload, [] {
    Shoot("popup_running_upload");
    Tap(MenuButton(PopupType::RunningUpload, 1));
  });
  Step(
      "paused", [&] { return item->state == TransferState::Paused && !ShownPanel(); },
      [this] {
        // The resumed request must not meet the stall again, so the faults go before the popup
        // with the resume button is opened.
        service_->ClearFaults();
        Tap(kFirstTransfer);
      });
  OnPopup(PopupType::StoppedUpload, [] {
    Shoot("popup_stopped_upload");
    Tap(MenuButton(PopupType::StoppedUpload, 1));
  });
  Step(
      "finished", [&] { return item->state == TransferState::Finished; },
      [] { Tap(kFinishedTab); });
  Step(
      "on the finished tab",
      [this] {
        const auto* page = Shown<CUploadManagerPage>(dialog_);
        return page && page->tab_bar().GetCurrent() == 1 && page->rows().GetCount() == 1;
      },
      [&] {
        Shoot("upload_manager_finished");
        const auto uploads = service_->Snapshot().uploads;
        // Calling back() on an empty container is undefined, so the act ends here when nothing has
        // arrived.
        ASSERT_FALSE(uploads.empty());
        EXPECT_EQ(uploads.back().bytes, ReadFile(clip));
        Tap(kFirstTransfer);
      });
  OnPopup(PopupType::FinishedUpload, [] {
    Shoot("popup_finished_upload");
    ClosePopup();
  });
  Step(
      "no popup", [] { return !ShownPanel(); }, [] { Tap(kUserSpaceTab); });
  OnPopup(PopupType::UserSpace, [] { Tap(MenuButton(PopupType::UserSpace, 2)); });
  Step(
      "listed in my uploads",
      [this] {
        // The cast gives null while another page is still shown, and the wait cursor covers the
        // time in which the list is being fetched.
        const auto* page = dynamic_cast<const CMyUploadPage*>(dialog_.page());
        if (!page || platform::Screen::wait_cursor()) return false;
        // The row is looked for by title at any position, so other uploads of the same user don't
        // disturb the test.
        for (int i = 0; i < page->rows().GetCount(); ++i) {
          if (page->rows().item(i).record()->title == u"clip01") return true;
        }
        return false;
      },
      [] { Tap(kOptionsTab); });
  // The signed-in menu is awaited under its own type, but the button's position is taken from
  // PopupType::Options.
  OnPopup(PopupType::OptionsSignedIn, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
}

TEST_F(TransferJourney, LogoutDuringAnUploadStopsItAndLeavesNoRow) {
  const auto clip = MakeClip();
  std::shared_ptr<CUploadInfo> item;
  RememberDemoLogin();
  OpenUploadForm();
  SubmitUpload(clip);
  WhenUploadRuns(item, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::OptionsSignedIn, [] { Tap(MenuButton(PopupType::Options, kLogout)); });
  OnPage(dialog_, PageType::Login, [&] {
    // The row has gone from the model, while the test's own pointer keeps the record alive, so
    // that its missing task can still be checked.
    EXPECT_TRUE(Model().uploads.items().empty());
    EXPECT_FALSE(item->task);
    // From here nothing on the service's side holds the upload back. That it is still in the
    // Receiving stage after Run shows that the client stopped sending.
    service_->ClearFaults();
    Tap(kOptionsTab);
  });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
  EXPECT_EQ(service_->Snapshot().uploads.back().stage, demo::Upload::Stage::Receiving);
}

TEST_F(TransferJourney, TheCameraGivesTheFormItsFileOrSaysThatThereIsNone) {
  // The camera is set before the client starts and missing until the second tap.
  const auto camera = home_.Outside("fake_camera.sh");
  platform::ChangeSettings(
      [&](platform::Settings& settings) { settings.camera = {camera.u16string()}; });
  RememberDemoLogin();
  OpenUploadForm();
  OnPage(dialog_, PageType::Upload, [] { Tap(kShoot); });
  OnMessage(u"摄像头不可用");
  OnPage(dialog_, PageType::Upload, [&] {
    // Written to the path that the settings already name. The second tap succeeds without a
    // restart, so the camera has to be tried anew at each tap.
    std::ofstream(camera) << "#!/bin/sh\nprintf 'shot' > \"$1\"\n";
    std::filesystem::permissions(camera, std::filesystem::perms::owner_all);
    Tap(kShoot);
  });
  Step(
      "the shot file",
      [this] {
        const auto* form = Shown<CUploadPage>(dialog_);
        // The box has no text until the camera's file has been taken over, which makes this the
        // sign that the shot is there.
        return form && form->file_box().GetText();
      },
      [this] {
        const auto* form = Shown<CUploadPage>(dialog_);
        const std::u16string path = *form->file_box().GetText();
        EXPECT_TRUE(path.starts_with(u"\\My Documents\\VID_")) << platform::ToUtf8(path);
        EXPECT_EQ(ReadFile(*platform::HostPath(path)), "shot");
        // "\My Documents\" is 14 characters long and the extension with its dot takes 4, so 18 are
        // left off. "\My Documents\VID_1.mp4" has 23 characters, and the 5 from position 14 are
        // the title, "VID_1".
        EXPECT_EQ(form->title_box().GetText(), path.substr(14, path.size() - 18));
        Tap(kOptionsTab);
      });
  OnPopup(PopupType::OptionsSignedIn, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
}

// Replaces the fixture's service with one that offers an upgrade, and the installer with a script
// that records its arguments in `installed_`. That file tells each test whether the installer was
// started.
class UpgradeJourney : public TransferJourney {
 protected:
  // Call this first: it replaces `service_`, so a fault injected or a file put before it would be
  // lost with the old service.
  void Offer(demo::Upgrade upgrade) {
    service_ = std::make_unique<demo::Service>(demo::Options{.upgrade = upgrade});
    testing_support::UseService(service_->Host());
    platform::ChangeSettings([this](platform::Settings& settings) {
      // The key has to be that of the new service, since its packages are checked against it.
      settings.package_key = platform::FromUtf8(service_->PackageKey());
      // The script is "installed.sh" and its output "installed", so the two don't overwrite each
      // other.
      settings.installer = FakeProgram(installed_.filename().string() + ".sh", installed_);
    });
  }
  /// The Upgrade button of the prompt with news.
  static Point UpgradeButton() {
    // Measured from the frame's left and bottom edges, so the point moves with the popup.
    const Rect frame = PopupFrame(kTallFrame);
    return {frame.left + 115, frame.bottom - 69};
  }
  static Point CancelButton() {
    const Rect frame = PopupFrame(kTallFrame);
    return {frame.left + 274, frame.bottom - 69};
  }
  /// Accepts the offer, and lets the package come once its page has been seen; or does what the
  /// user does there instead.
  void AcceptTheOffer() {
    AcceptTheOffer([this] { service_->ClearFaults(); });
  }
  // `on_the_page` runs while the package is stalled after 4096 bytes. It must either clear the
  // faults or lead away from the page, or the download stays where it is.
  void AcceptTheOffer(Act on_the_page) {
    OnPopup(PopupType::OptionalUpgrade, [this] {
      Shoot("popup_optional_upgrade");
      // The package waits, so that its page can be seen.
      service_->Inject(demo::kPackagePath, demo::Fault::Stall(4096));
      Tap(UpgradeButton());
    });
    Step(
        "the download page",
        [this] {
          const auto* page = Shown<CUpgradeDownloadPage>(dialog_);
          // Some bytes must have come, so that the act meets a download under way and not one
          // about to start.
          return page && page->package().done_bytes > 0;
        },
        [on_the_page = std::move(on_the_page)] {
          Shoot("upgrade_page");
          on_the_page();
        });
  }

  std::filesystem::path installed_ = home_.Outside("installed");
};

TEST_F(UpgradeJourney, ASignedPackageGoesToTheInstallerOnceTheClientHasClosed) {
  Offer(demo::Upgrade::Optional);
  AcceptTheOffer();
  // No step taps Exit: Run returns because the client closes by itself once it has the package.
  Run(dialog_);
  // The installer is a process of its own and may still be starting when Run has returned.
  ASSERT_TRUE(Eventually([&] { return !ReadFile(installed_).empty(); }));
  std::string path = ReadFile(installed_);
  // Drops the line break that the script puts behind each argument, leaving the package's path.
  path.pop_back();
  EXPECT_NE(path.find("VemlaMobile_2.1.cab"), std::string::npos);
  EXPECT_EQ(ReadFile(path), service_->File(demo::kPackagePath));
}

TEST_F(UpgradeJourney, AnInterruptedPackageIsFetchedAgainWhenTheUserSaysSo) {
  Offer(demo::Upgrade::Optional);
  // The count of 1 limits the cut to the first request, so the second attempt gets the whole
  // package. Hence the two requests expected at the end.
  service_->Inject(demo::kPackagePath, demo::Fault::Cut(4096), 1);
  OnPopup(PopupType::OptionalUpgrade, [] { Tap(UpgradeButton()); });
  Step(
      "the question", [] { return Showing(PopupType::Question); },
      [] { Tap(MenuButton(PopupType::Question, 0)); });
  Run(dialog_);
  ASSERT_TRUE(Eventually([&] { return !ReadFile(installed_).empty(); }));
  EXPECT_EQ(service_->Requests(demo::kPackagePath).size(), 2u);
}

TEST_F(UpgradeJourney, ATamperedPackageIsDeletedAndNeverRun) {
  Offer(demo::Upgrade::Optional);
  // The eight added bytes keep the package readable as a file but make it differ from what was
  // signed.
  service_->PutFile(demo::kPackagePath, service_->File(demo::kPackagePath) + "tampered");
  AcceptTheOffer();
  OnMessage(u"更新文件未通过签名验证，已被删除");
  OnPage(dialog_, PageType::Featured, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
  EXPECT_FALSE(std::filesystem::exists(installed_));
  // The whole home is searched, so a package left in another folder is found too. The underscore
  // keeps the "VemlaMobile" folder itself from matching.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
    EXPECT_EQ(entry.path().string().find("VemlaMobile_"), std::string::npos) << entry.path();
  }
}

TEST_F(UpgradeJourney, ExitWhileThePackageDownloadsStopsItFirst) {
  Offer(demo::Upgrade::Optional);
  // The OK button is pressed in the middle of the download and brings up the question whether to
  // exit.
  AcceptTheOffer([] { platform::robot::TapOkButton(); });
  OnPopup(PopupType::Exit, [this] {
    // The rest of the package comes while the client shuts down; its signature never does.
    service_->ClearFaults();
    // Set after ClearFaults, which would otherwise remove it as well. With the signature held at 0
    // bytes the upgrade can't complete, and Run must return all the same.
    service_->Inject(std::string(demo::kPackagePath) + ".sig", demo::Fault::Stall(0));
    Tap(MenuButton(PopupType::Exit, 0));
  });
  EXPECT_EQ(Run(dialog_), 0);
  EXPECT_TRUE(dialog_.closing());
  EXPECT_FALSE(std::filesystem::exists(installed_));
}

TEST_F(UpgradeJourney, ARefusedDemandClosesTheClient) {
  Offer(demo::Upgrade::Mandatory);
  OnPopup(PopupType::MandatoryUpgrade, [] {
    Shoot("popup_mandatory_upgrade");
    Tap(CancelButton());
  });
  // The refusal is the last step, so Run returns only if Cancel itself closes the client.
  Run(dialog_);
  EXPECT_FALSE(std::filesystem::exists(installed_));
}

TEST_F(UpgradeJourney, TheUsersOwnCheckIsRememberedAndItsCancelLeadsBackToTheSettings) {
  Offer(demo::Upgrade::OnRequest);
  // The start page is reached without a prompt, since this kind of offer is only made when asked
  // for.
  OnPage(dialog_, PageType::Featured, [] { Tap(kOptionsTab); });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kSettings)); });
  OnPage(dialog_, PageType::Settings, [this] {
    // The package waits, so that there is a download to cancel.
    service_->Inject(demo::kPackagePath, demo::Fault::Stall(4096));
    Tap(kCheckUpgrade);
  });
  Step(
      "the download page",
      [this] {
        const auto* page = Shown<CUpgradeDownloadPage>(dialog_);
        return page && page->package().done_bytes > 0;
      },
      [] {
        // So the start-up's offer of the same version doesn't come again within 15 days.
        const platform::Registry key(kClientRegistryKey);
        EXPECT_EQ(key.ReadText(u"UPGRADEVERSION"), platform::FromUtf8(demo::kPackageVersion));
        EXPECT_TRUE(key.ReadText(u"UPGRADETIMESTAMP"));
        // The page's Cancel asks first; the Back key does nothing here.
        platform::robot::Press(platform::Key::Escape);
        Tap(kCancelUpgrade);
      });
  // The second button says no, and the download page has to be there again for the next step; then
  // the first button says yes and leads to the settings.
  OnPopup(PopupType::Question, [] { Tap(MenuButton(PopupType::Question, 1)); });
  OnPage(dialog_, PageType::UpgradeDownload, [] { Tap(kCancelUpgrade); });
  OnPopup(PopupType::Question, [] { Tap(MenuButton(PopupType::Question, 0)); });
  OnPage(dialog_, PageType::Settings, [this] {
    service_->ClearFaults();
    Tap(kOptionsTab);
  });
  OnPopup(PopupType::Options, [] { Tap(MenuButton(PopupType::Options, kExit)); });
  Run(dialog_);
  EXPECT_FALSE(std::filesystem::exists(installed_));
}

}  // namespace
}  // namespace vemla::journeys
