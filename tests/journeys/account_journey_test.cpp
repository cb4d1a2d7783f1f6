// The account pages and sharing, driven by the pen against the demo service: registering with the
// verification picture, my space, logging out, the login detour, an automatic login from the
// stored login (sealed, and never sent when it won't open), and commenting on, favouriting,
// digging, burying and sharing a video.
#include <fstream>
#include <sstream>

#include "client/model/data_center.h"
#include "client/model/sql_database.h"
#include "client/screens/pages/about_page.h"
#include "client/screens/pages/comment_page.h"
#include "client/screens/pages/my_space_page.h"
#include "client/screens/pages/my_upload_page.h"
#include "client/screens/pages/register_page.h"
#include "client/screens/pages/share_text.h"
#include "client/screens/pages/video_detail_page.h"
#include "client/screens/pages/video_list_pages.h"
#include "client/screens/popups/menu_popup.h"
#include "client/ui/skin_files.h"
#include "demo/catalogue.h"
#include "platform/core/file.h"
#include "tests/journeys/shell_journey.h"

namespace vemla::journeys {
namespace {

// Each test writes down a journey as a list of steps, a condition to wait for and an act to do
// then, and nothing is played until Run() at its end. The acts tap the fixed screen points below,
// type, and check the model on the client's side and the demo service's snapshot or requests on
// the other. The last step closes the client, which lets Run() return 0. Code in a test's body
// outside the steps therefore runs before the first page is shown, and variables that steps
// capture by reference must live until Run() has returned.
constexpr Point kProcessingTab = {240, 84};
// The entry of menu 1 that opens the watched history.
constexpr int kMySeen = 5;
// The login page.
constexpr Point kLoginButton = {152, 588};
constexpr Point kRegisterButton = {328, 588};
// The registration page: a box per row, then the Register button.
constexpr Point RegisterBox(int row) { return {300, 200 + 70 * row}; }
constexpr Point kSubmitRegistration = {382, 624};
// The video's details.
constexpr Point kShareButton = {316, 249};
constexpr Point kCollectButton = {393, 249};
constexpr Point kUpButton = {364, 338};
constexpr Point kDownButton = {420, 350};
// The post-comment and mail forms.
constexpr Point kThreePoints = {94, 211};
constexpr Point kCommentText = {240, 420};
constexpr Point kRecipientsBox = {240, 250};
constexpr Point kFormSubmit = {382, 613};

// Adds the waits that these pages need to those of ShellJourney. Each helper only queues steps, so
// the order of the calls in a test is the order of the journey.
class AccountJourney : public ShellJourney {
 protected:
  // Fetched anew at each use: some tests destroy the instance before the run, and a reference kept
  // from before would dangle.
  static CDataCenter& Model() { return CDataCenter::GetInstance(); }

  /// Nothing over the main dialog.
  bool NoDialog() const { return platform::Screen::ActiveDialog() == &dialog_; }

  /// The id of the popup that is up, or 0.
  static int ShownMenu() { return ShownPanel() ? ShownPanel()->GetId() : 0; }
  /// Taps the entry of the menu popup that is up.
  void WhenMenu(int type, int command) {
    // The condition makes sure that the popup with this id is up before its description is looked
    // up.
    Step(
        "menu " + std::to_string(type), [type] { return ShownMenu() == type; },
        [type, command] {
          const MenuDescription& menu = *FindMenu(type);
          // The place of the button is worked out from the menu's own description, so the tap
          // follows the layout. A command that the menu doesn't have taps nothing, and the journey
          // then gets stuck at a later step.
          const auto places =
              ArrangeButtons(menu.arrangement, menu.buttons.size(), PopupFrame(menu.frame));
          for (std::size_t i = 0; i < menu.buttons.size(); ++i) {
            if (menu.buttons[i].id == command) Tap(places[i].center());
          }
        });
  }
  /// Types the text into the box or text view at the point, once no dialog is up.
  void Enter(Point box, std::u16string text) {
    // Two steps, because the tap only opens the input dialog and the keys must wait until it is
    // up. The Enter key closes it again, which the next step's wait for no dialog relies on.
    Step(
        "no dialog", [this] { return NoDialog(); }, [box] { Tap(box); });
    Step(
        "the input dialog", [this] { return !NoDialog(); },
        [text = std::move(text)] {
          platform::robot::Type(text);
          platform::robot::Press(platform::Key::Enter);
        });
  }
  // The popup is closed even when the text differs, as EXPECT_EQ doesn't stop the act; otherwise
  // the later steps would wait behind it.
  void ExpectMessage(std::u16string expected) {
    WhenMessage([expected = std::move(expected)](const std::u16string& text) {
      EXPECT_EQ(text, expected);
      ClosePopup();
    });
  }
  /// Acts once the video's details are shown, with nothing over them.
  void WhenDetails(Act act) {
    // Being on the page is not enough: the details arrive later, so the act waits until they are
    // loaded and the wait cursor is gone.
    Step(
        "the details",
        [this] {
          const auto* page = Shown<CVideoDetailPage>();
          return page && page->loaded() && NoDialog() && !platform::Screen::wait_cursor();
        },
        std::move(act));
  }
  // For taps that follow a popup or a form, where the dialog may still be up when the step's turn
  // comes.
  void TapWhenClear(Point point) {
    Step(
        "no dialog", [this] { return NoDialog(); }, [point] { Tap(point); });
  }
};

TEST_F(AccountJourney, RegisterLogOutAndLogInThroughTheDetour) {
  // A step captures this by reference, so it has to stay in the test's own scope.
  const std::u16string email = u"new@vemla.example";
  WhenPage(PageType::Featured, [] { Tap(kUserSpaceTab); });
  // My space needs a user, so this entry leads to the login page first.
  WhenMenu(1, 2);
  WhenPage(PageType::Login, [] {
    Shoot("login");
    Tap(kRegisterButton);
  });
  // The page is up before its verification picture has come, so both are waited for.
  Step(
      "the verification picture",
      [this] { return Shown<CRegisterPage>() && !Model().auth_code.picture.empty(); },
      [] { Shoot("register_empty"); });
  Enter(RegisterBox(CRegisterPage::Email), email);
  Enter(RegisterBox(CRegisterPage::Nickname), u"新人");
  Enter(RegisterBox(CRegisterPage::Password), u"pass1");
  Enter(RegisterBox(CRegisterPage::PasswordAgain), u"pass1");
  Step(
      "no dialog", [this] { return NoDialog(); }, [] { Tap(RegisterBox(CRegisterPage::Code)); });
  // Enter() can't be used for the code: it takes its text while the steps are being queued, when
  // the service has not yet made a code. Here the code is read from the service at the moment of
  // typing.
  Step(
      "the input dialog", [this] { return !NoDialog(); },
      [this] {
        platform::robot::Type(platform::FromUtf8(service_->Snapshot().auth_code));
        platform::robot::Press(platform::Key::Enter);
      });
  Step(
      "no dialog", [this] { return NoDialog(); },
      [] {
        Shoot("register_filled");
        Tap(kSubmitRegistration);
      });
  ExpectMessage(u"注册成功");
  // The page that the user wanted, with the new user's profile.
  Step(
      "my space",
      [this] {
        return Shown<CMySpacePage>() && Model().my_space.user->nickname == u"新人" &&
               !platform::Screen::wait_cursor();
      },
      [&email] {
        // Registering also signs the user in and remembers the login, which the second login below
        // depends on.
        EXPECT_EQ(Model().login.remembered,
                  (CLoginInfo{.email = email, .password = u"pass1", .is_save = true}));
        Shoot("my_space");
        Tap(kCornerButton);
      });
  // The corner button of my space has logged out: both the signed-in flag and the profile must be
  // gone from the model.
  WhenPage(PageType::Login, [] {
    EXPECT_FALSE(Model().current_user.signed_in);
    EXPECT_FALSE(Model().my_space.user->nickname);
    Tap(kUserSpaceTab);
  });
  // Favourites need a signed-in user: after the login they are shown, and Back leads below.
  WhenMenu(1, 3);
  // Nothing is typed here; the login remembered at registration is enough for the button to work.
  WhenPage(PageType::Login, [] { Tap(kLoginButton); });
  ExpectMessage(u"登录成功");
  WhenPage(PageType::Favorites, [] {
    EXPECT_TRUE(Model().current_user.signed_in);
    Tap(kBackButton);
  });
  // Back from the favourites must reach the page below the detour, not the login page.
  WhenPage(PageType::Featured, [this] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(AccountJourney, SignedInByItselfCommentsActsOnAndSharesAVideo) {
  // Full of characters that a shell would interpret. The title must reach the messaging program
  // unchanged, inside a single argument.
  const std::u16string title = u"引号\"、反斜杠\\\"和 $(echo 外壳) `字符` ; & |\\";
  service_->Change([&](demo::Site& site) { site.videos.front().title = platform::ToUtf8(title); });
  const auto sms_out = home_.Outside("sms_arguments");
  const auto sms_program = home_.Outside("fake_messaging");
  // A file left from an earlier run would end the wait for the program before it had run.
  std::filesystem::remove(sms_out);
  // The script takes its first argument as the output file and writes each of the others followed
  // by a zero byte, a character that no argument can contain, so they can be split again exactly.
  std::ofstream(sms_program) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\0' \"$@\" > \"$out\"\n";
  std::filesystem::permissions(sms_program, std::filesystem::perms::owner_all);
  platform::ChangeSettings([&](platform::Settings& settings) {
    // The second entry is passed to the program as its first argument, ahead of those that the
    // client adds.
    settings.messaging = {sms_program.u16string(), sms_out.u16string()};
  });
  RememberDemoLogin();
  OptionalText sms_url;

  WhenPage(PageType::Featured, [] {
    EXPECT_TRUE(Model().current_user.signed_in);
    Tap(kFirstVideo);
  });
  WhenDetails([] { Tap(kCollectButton); });
  ExpectMessage(u"收藏成功");
  TapWhenClear(kUpButton);
  ExpectMessage(u"挖成功");
  TapWhenClear(kDownButton);
  ExpectMessage(u"埋成功");
  TapWhenClear(kCommentsButton);
  WhenPage(PageType::Comments, [] { Tap(kCornerButton); });
  // Submitting before a score is chosen must bring a message and leave the form open for the steps
  // that fill it.
  WhenPage(PageType::PostComment, [] { Tap(kFormSubmit); });
  ExpectMessage(u"请选择一个分数");
  TapWhenClear(kThreePoints);
  Enter(kCommentText, u"好看 & 有趣");
  Step(
      "no dialog", [this] { return NoDialog(); },
      [] {
        Shoot("post_comment");
        Tap(kFormSubmit);
      });
  // Back on the comments, asked for again: the new one is at the top.
  Step(
      "the new comment",
      [this] {
        const auto* page = Shown<CCommentPage>();
        return page && page->rows().GetCount() > 0 &&
               page->rows().item(0).record()->content == u"好看 & 有趣";
      },
      [] { Tap(kBackButton); });
  WhenDetails([] { Tap(kShareButton); });
  // Menu 2 offers the ways of sharing: 7 opens the mail form and 6, further down, starts the
  // messaging program.
  WhenMenu(2, 7);
  WhenPage(PageType::MailShare, [] {});
  Enter(kRecipientsBox, u"friend@vemla.example");
  Step(
      "no dialog", [this] { return NoDialog(); },
      [] {
        Shoot("mail_share");
        Tap(kFormSubmit);
      });
  ExpectMessage(u"分享成功");
  TapWhenClear(kBackButton);
  WhenDetails([&] {
    ASSERT_EQ(service_->Snapshot().mails.size(), 1u);
    EXPECT_EQ(service_->Snapshot().mails[0].to, "friend@vemla.example");
    // Copied while the details are in the model, for the comparison after the run.
    sms_url = Model().video_detail.detail->sms_share_url;
    Tap(kShareButton);
  });
  WhenMenu(2, 6);
  // The messaging program has run and ended while the dialog waited.
  Step(
      "the messaging program", [&] { return std::filesystem::exists(sms_out) && NoDialog(); },
      [this] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);

  std::ifstream in(sms_out, std::ios::binary);
  std::vector<std::u16string> arguments;
  // Splits at the zero bytes that the script wrote, one argument at a time.
  for (std::string argument; std::getline(in, argument, '\0');) {
    arguments.push_back(platform::FromUtf8(argument));
  }
  ASSERT_TRUE(sms_url);
  // The script has shifted the output path away, so only the client's own arguments are left to
  // compare.
  EXPECT_EQ(arguments, (std::vector<std::u16string>{u"-service", u"SMS", u"-body",
                                                    ShareText(title, sms_url)}));
  ASSERT_FALSE(service_->Snapshot().videos.front().comments.empty());
  EXPECT_EQ(service_->Snapshot().videos.front().comments.front().text, "好看 & 有趣");
}

TEST_F(AccountJourney, AnAutomaticLoginLeavesNoPasswordInClear) {
  // As an earlier version stored it.
  const auto file = home_.path() / "Program Files/VemlaMobile/VemlaMobileDB.db";
  const std::u16string password = platform::FromUtf8(demo::kDemoPassword);
  {
    // The login is written by hand, with the password as plain text and issave set to 1, and the
    // database is closed again before the client opens it.
    CSqlDatabase earlier;
    earlier.Open(platform::FromUtf8(file.string()));
    earlier.Execute(
        u"create table LOGININFO_TABLE(id INTEGER PRIMARY KEY AUTOINCREMENT, email TEXT, "
        u"pswd TEXT, issave INTEGER)");
    earlier.Execute(u"insert into LOGININFO_TABLE values(null,?,?,1)",
                    {platform::FromUtf8(demo::kDemoEmail), password});
    earlier.Close();
  }
  // The next GetInstance() builds the model anew, from the database prepared above.
  CDataCenter::DestroyInstance();
  WhenPage(PageType::Featured, [&] {
    EXPECT_TRUE(Model().current_user.signed_in);
    // The automatic login has succeeded by now, so the password was read from the old row; the
    // file itself must no longer show it.
    const std::string bytes(platform::AsChars(platform::ReadWholeFile(file).value()));
    // The text is searched for in UTF-8 and in UTF-16, as a database may store either. A char16_t
    // has two bytes, hence the doubled size.
    const std::string utf16(reinterpret_cast<const char*>(password.data()), password.size() * 2);
    EXPECT_EQ(bytes.find(demo::kDemoPassword), bytes.npos);
    EXPECT_EQ(bytes.find(utf16), bytes.npos);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(AccountJourney, ARememberedPasswordWhoseKeyIsGoneIsNeverSent) {
  RememberDemoLogin();
  // The order matters: the login is stored first, and only then is the key that opens its password
  // taken away.
  std::filesystem::remove(home_.path() / "secret.key");
  WhenPage(PageType::Featured, [&] {
    EXPECT_FALSE(Model().current_user.signed_in);
    // Signing in must not even be tried: a request with an empty or garbled password would fail
    // this check too.
    EXPECT_TRUE(service_->Requests("/login").empty());
    // The login page shows the e-mail and an empty password box.
    EXPECT_EQ(Model().login.remembered.email, platform::FromUtf8(demo::kDemoEmail));
    // No value at all, as opposed to an empty text.
    EXPECT_EQ(Model().login.remembered.password, std::nullopt);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(AccountJourney, RepliesThatAnUpgradeOfferOrANoticeLetThroughTellTheirOwnResult) {
  RememberDemoLogin();
  std::vector<std::u16string> messages;
  // business_code brings up the offer (3) or the notice (5), while status carries the result of
  // the request itself, which the user must still be told.
  const auto reply = [](const char* business_code, const char* status) {
    return demo::Fault::Body(std::string(R"({"sys_code": "0", "business_code": ")") +
                             business_code + R"(", "status": ")" + status + R"("})");
  };
  // Collects the texts in the order shown, to be compared in one go after the run.
  const auto note_message = [&] {
    WhenMessage([&](std::u16string text) {
      messages.push_back(std::move(text));
      ClosePopup();
    });
  };
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  WhenDetails([] { Tap(kShareButton); });
  WhenMenu(2, 7);
  WhenPage(PageType::MailShare, [] {});
  Enter(kRecipientsBox, u"friend@vemla.example");
  // Sent, and then refused, each with an upgrade offered and declined.
  for (const char* status : {"0", "3"}) {
    Step(
        "no dialog", [this] { return NoDialog(); },
        [this, status, reply] {
          // Injected within the step that taps. Done in the loop's body, both replies would be set
          // before the journey had started.
          service_->Inject("/share", reply("3", status), 1);
          Tap(kFormSubmit);
        });
    Step(
        "the offer", [] { return Showing(PopupType::OptionalUpgrade); }, [] { ClosePopup(); });
    note_message();
  }
  TapWhenClear(kBackButton);
  // A dig that failed, with a notice that says nothing.
  WhenDetails([this, reply] {
    service_->Inject("/dig", reply("5", "1"), 1);
    Tap(kUpButton);
  });
  note_message();
  Step(
      "no dialog", [this] { return NoDialog(); }, [this] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);
  // In order: status 0 of the mail is a success, status 3 a missing recipient, and status 1 of the
  // dig a failure.
  EXPECT_EQ(messages, (std::vector<std::u16string>{u"分享成功", u"没有收件人", u"挖失败"}));
}

TEST_F(AccountJourney, AnSmsShareWithoutAMessagingProgramSaysSo) {
  const auto missing = home_.Outside("no_messaging_program");
  std::filesystem::remove(missing);
  // The settings name a program that doesn't exist. The client has to say so in a message and go
  // on running.
  platform::ChangeSettings(
      [&](platform::Settings& settings) { settings.messaging = {missing.u16string()}; });
  RememberDemoLogin();
  WhenPage(PageType::Featured, [] { Tap(kFirstVideo); });
  WhenDetails([] { Tap(kShareButton); });
  WhenMenu(2, 6);
  ExpectMessage(u"短信程序不可用");
  Step(
      "no dialog", [this] { return NoDialog(); }, [this] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);
}

TEST_F(AccountJourney, AboutScrollsAndMyUploadsSwitchTabs) {
  RememberDemoLogin();
  WhenPage(PageType::Featured, [] { Tap(kOptionsTab); });
  WhenMenu(19, 25);
  WhenPage(PageType::About, [] {
    Shoot("about");
    // The pen moves up by 350 pixels, which pushes the text up and makes the scroll offset
    // positive.
    platform::robot::Drag({240, 500}, {240, 150}, std::chrono::milliseconds(300));
  });
  Step(
      "the text scrolled", [this] { return Shown<CAboutPage>()->about().GetScrollOffset() > 0; },
      [] { Tap(kBackButton); });
  WhenPage(PageType::Featured, [] { Tap(kUserSpaceTab); });
  WhenMenu(1, 4);
  std::size_t processing_asked = 0;
  WhenPage(PageType::MyUploads, [&] {
    EXPECT_EQ(service_->Requests("/uploadsuccess").size(), 1u);
    // Counted before the tap, so that only the requests that the tap causes are compared below.
    processing_asked = service_->Requests("/uploading").size();
    Shoot("my_uploads");
    Tap(kProcessingTab);
  });
  // The tap switches the tab within the same page, so the wait is for the same page type again.
  WhenPage(PageType::MyUploads, [&] {
    const auto processing = service_->Requests("/uploading");
    // One tap asks for the tab's first page. The tab is empty, and a reply that offers no page
    // is asked for once more at once, as any whose list is missing.
    EXPECT_EQ(processing.size(), processing_asked + 2);
    for (const auto& request : processing) EXPECT_EQ(request.Param("page"), "0");
    EXPECT_EQ(Shown<CMyUploadPage>()->tab_bar().GetCurrent(), 1);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(AccountJourney, WatchedHistoryDeletesAndOpensItsVideos) {
  // Watched in an earlier run: the newest is listed first.
  const auto videos = service_->Snapshot().videos;
  ASSERT_GE(videos.size(), 2u);
  // The second video is added first, so the first one is the newest and heads the list.
  for (const auto& video : {videos[1], videos[0]}) {
    CVideoDetail watched;
    watched.item_id = platform::FromUtf8(video.id);
    watched.title = platform::FromUtf8(video.title);
    Model().watch_history.AddToWatchHistory(watched);
  }
  // Forces the history to be read back from storage, as after a restart.
  CDataCenter::DestroyInstance();
  RememberDemoLogin();

  const auto listed = [this] { return Shown<CVideoListPages>()->rows().GetCount(); };
  WhenPage(PageType::Featured, [] { Tap(kUserSpaceTab); });
  WhenMenu(1, kMySeen);
  WhenPage(PageType::History, [&] {
    ASSERT_EQ(listed(), 2);
    Shoot("history");
    Tap(kFirstVideo);
  });
  Step(
      "the item's popup", [] { return ShownMenu() == 17; }, [] { Shoot("history_popup"); });
  // Deletes the newest entry, the first video.
  WhenMenu(17, CMD_DELETE);
  // The remaining row has moved up, so the same point now opens the popup of the second video,
  // whose details are checked below.
  Step(
      "the row left", [&] { return NoDialog() && listed() == 1; }, [] { Tap(kFirstVideo); });
  WhenMenu(17, CMD_DETAIL);
  WhenPage(PageType::VideoDetail, [&] {
    EXPECT_EQ(Model().video_detail.detail->item_id, platform::FromUtf8(videos[1].id));
    // Opening the details leaves the history at one entry: the deleted video hasn't come back, and
    // this one isn't listed twice.
    ASSERT_EQ(Model().watch_history.items().size(), 1u);
    dialog_.CloseClient();
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace vemla::journeys
