#include <gtest/gtest.h>

#include "client/model/data_center.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/about_page.h"
#include "client/screens/pages/login_page.h"
#include "client/screens/pages/mail_share_page.h"
#include "client/screens/pages/my_space_page.h"
#include "client/screens/pages/my_upload_page.h"
#include "client/screens/pages/register_page.h"
#include "client/screens/pages/share_text.h"
#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/popup_host.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

using testing::Backdrop;
using testing::Settle;
using testing::WhileOpen;

TEST(SmsShareTest, EachFieldIsOneQuotedArgumentThatReadsBackWhole) {
  const struct {
    std::u16string_view text, quoted;
  } cases[] = {
      {u"片名", u"片名"},
      {u"a \"b\"", u"a \\\"b\\\""},
      {u"c:\\dir\\", u"c:\\dir\\\\"},  // Doubled at the end only.
      {u"x\\\"y", u"x\\\\\\\"y"},      // Backslash before a quote: 2n + 1.
      {u"a\\\\b", u"a\\\\b"},          // Elsewhere they pass unchanged.
      {u"一\r\n二 $(rm) `x` ;|&", u"一\r\n二 $(rm) `x` ;|&"},
  };
  for (const auto& [text, quoted] : cases) {
    EXPECT_EQ(QuoteArgument(text), quoted) << platform::ToUtf8(text);
    const std::u16string line = ShareCommandLine({.body = std::u16string(text)});
    EXPECT_EQ(SplitCommandLine(line),
              (std::vector<std::u16string>{u"-service", u"SMS", u"-body", std::u16string(text)}));
  }
  EXPECT_EQ(ShareCommandLine({.recipient = u"", .subject = std::nullopt, .body = u"hi"}),
            u"-service \"SMS\" -body \"hi\"");
  EXPECT_EQ(ShareCommandLine({.recipient = u"138", .subject = u"s", .body = u"b"}),
            u"-service \"SMS\" -to \"138\" -subject \"s\" -body \"b\"");
  EXPECT_EQ(ShareCommandLine({}), u"-service \"SMS\"");
}

TEST(SmsShareTest, AMissingMessagingProgramFailsAtOnce) {
  platform::ChangeSettings([](platform::Settings& settings) { settings.messaging.clear(); });
  EXPECT_NE(BuildShareCommand({.body = u"x"}), 0);
}

TEST(ShareTextTest, TheTitleStandsQuotedAndTheAddressOnItsOwnLine) {
  EXPECT_EQ(
      ShareText(u"猫", u"http://v/1"),
      u"欢迎来到“移动栗舟”的世界，\"猫\"是一部很有趣的视频。推荐你去看看。\r\n地址：http://v/1");
}

TEST(ProfileTextTest, SexAndBirthdayShowAsTheyAreKnown) {
  const struct {
    OptionalText sex, birthday;
    std::u16string_view shown_sex, shown_birthday;
  } cases[] = {
      {u"M", u"1990-01-02", u"男", u"1990-01-02"},
      {u"W", {}, u"女", u"保密"},
      {u"m", {}, u"保密", u"保密"},
      {u"X", {}, u"保密", u"保密"},
      {{}, {}, u"保密", u"保密"},
  };
  for (const auto& [sex, birthday, shown_sex, shown_birthday] : cases) {
    CMySpaceUser user;
    user.nickname = u"阿福";
    user.email = u"a@b.c";
    user.sex = sex;
    user.birthday = birthday;
    user.register_date = u"2010-01-01";
    user.last_login_time = u"2010-09-28";
    EXPECT_EQ(
        CMySpacePage::ProfileText(user),
        Format(u"昵称：阿福\r\n生日：%s\r\n性别：%s\r\n邮箱：a@b.c\r\n注册时间：2010-01-01\r\n"
               u"最近一次登录：2010-09-28",
               shown_birthday, shown_sex));
  }
}

TEST(AboutTextTest, VersionAndSerialFromTheClientIdentity) {
  CClientParams client;
  client.ver = u"2.0.14";
  client.projid = 1017;
  client.pf = 2;
  client.subpf = 0;
  client.chid = 9999;
  client.ci = u"abc";
  const std::u16string text = CAboutPage::AboutText(client);
  EXPECT_NE(text.find(u"\r\n版本号：2.0.14beta\r\n"), text.npos);
  EXPECT_NE(text.find(u"\r\nSN序列号：1017_02000_9999_abc\r\n"), text.npos);
  EXPECT_TRUE(text.ends_with(u"\r\n"));
}

class AccountPageTest : public ::testing::Test {
 protected:
  ~AccountPageTest() override {
    CNavHistory::DestroyInstance();
    CDataCenter::DestroyInstance();
  }

  template <class Page>
  void Show(Page& page) {
    page.SetRect({0, 0, 480, 748});
    page.Create(host_);
    page.Layout();
  }
  /// The message that the call shows; it is closed again.
  std::u16string MessageOf(const std::function<void()>& call) {
    std::u16string shown;
    WhileOpen(
        [&] {
          Settle();
          const auto* popup = dynamic_cast<const CFinderDlg*>(platform::Screen::ActiveDialog());
          const auto* message =
              popup ? dynamic_cast<const CMessagePopup*>(&popup->panel()) : nullptr;
          if (message) shown = message->text().value_or(u"");
          // Keys leave a message up: its close button ends it.
          const Rect frame = Rect{0, 0, 480, 748}.Centered(LoadPicture(SkinFile(kFrame)).size());
          platform::robot::Tap(testing::OnScreen({frame.right - 10, frame.top + 10}));
          Settle();
        },
        [&] {
          call();
          return 0;
        });
    return shown;
  }

  testing_support::ScratchHome home_;
  testing_support::HeadlessScreen screen_;
  Backdrop host_;
};

TEST_F(AccountPageTest, TheLoginThatWasSentIsRemembered) {
  CLoginModel& login = CDataCenter::GetInstance().login;
  host_.Run([&] {
    CLoginPage page;
    Show(page);
    // A fresh store remembers nothing and signs in by itself.
    EXPECT_EQ(page.email().GetText(), std::nullopt);
    EXPECT_EQ(MessageOf([&] { EXPECT_EQ(page.Submit(), -1); }), u"邮件地址不能为空");
    page.email().SetText(u"a@b.c");
    EXPECT_EQ(MessageOf([&] { EXPECT_EQ(page.Submit(), 1); }), u"密码不能为空");
    page.password().SetText(u"pw12");
    EXPECT_EQ(page.Submit(), 0);
    // Edited while the reply is on its way.
    page.email().SetText(u"other@b.c");
    page.SaveLogin();
  });
  const CLoginInfo sent = {.email = u"a@b.c", .password = u"pw12", .is_save = true};
  EXPECT_EQ(login.remembered, sent);
  CDataCenter::DestroyInstance();
  EXPECT_EQ(CDataCenter::GetInstance().login.remembered, sent);
}

TEST_F(AccountPageTest, RegistrationNamesTheFirstMissingOrWrongField) {
  using enum CRegisterPage::Row;
  const struct {
    std::array<std::u16string_view, CRegisterPage::kRows> boxes;
    std::u16string_view message;
  } cases[] = {
      {{u"", u"", u"", u"", u"", u""}, u"邮件地址不能为空"},
      {{u"a@b.c", u"", u"", u"pw12", u"pw12", u"1"}, u"昵称不能为空"},
      {{u"a@b.c", u"n", u"", u"", u"pw12", u"1"}, u"密码不能为空"},
      {{u"a@b.c", u"n", u"", u"pw12", u"", u"1"}, u"请重复输入密码"},
      {{u"a@b.c", u"n", u"", u"pw12", u"pw13", u"1"}, u"两次密码不相同"},
      {{u"a@b.c", u"n", u"13800000000", u"pw12", u"pw12", u""}, u"请输入验证码"},
  };
  host_.Run([&] {
    CRegisterPage page;
    Show(page);
    for (const auto& [boxes, message] : cases) {
      for (int row = 0; row < CRegisterPage::kRows; ++row) {
        page.box(static_cast<CRegisterPage::Row>(row)).SetText(std::u16string(boxes[row]));
      }
      EXPECT_EQ(MessageOf([&] { EXPECT_EQ(page.Submit(), -1); }), message);
    }
  });
}

TEST_F(AccountPageTest, MailShareStartsWithTheNicknameAndTellsWhatIsMissing) {
  CDataCenter& model = CDataCenter::GetInstance();
  model.video_detail.detail->title = u"猫";
  model.video_detail.detail->email_share_url = u"http://v/1";
  host_.Run([&] {
    CMailSharePage signed_out;
    Show(signed_out);
    EXPECT_EQ(signed_out.name().GetText(), std::nullopt);
    EXPECT_EQ(signed_out.body().GetText(), ShareText(u"猫", u"http://v/1"));

    model.my_space.user->nickname = u"阿福";
    CMailSharePage page;
    Show(page);
    EXPECT_EQ(page.name().GetText(), u"阿福");
    EXPECT_EQ(MessageOf([&] { page.Submit(); }), u"收件人不能为空");
    page.name().SetText(std::nullopt);
    EXPECT_EQ(MessageOf([&] { page.Submit(); }), u"你的名字不能为空");
  });
}

TEST_F(AccountPageTest, MyUploadsShowOnlyTheCurrentTabsRecordsAndStopWaiting) {
  CMyUploadListModel& model = CDataCenter::GetInstance().my_uploads;
  const auto reply = [&](MyUploadKind kind, int count, bool first_page) {
    if (first_page) model.items.Clear();
    for (int i = 0; i < count; ++i) model.items.Append({});
    model.kind = kind;
  };
  host_.Run([&] {
    CMyUploadPage page;
    Show(page);
    ListRole& list = *page.list();
    reply(MyUploadKind::Published, 3, true);
    list.FillList();
    EXPECT_EQ(page.rows().GetCount(), 3);

    // A reply that brings nothing new still ends the wait for more.
    model.paging.SetPageCount(3);
    list.LoadNextPage();
    EXPECT_TRUE(platform::Screen::wait_cursor());
    list.FillList();
    EXPECT_EQ(page.rows().GetCount(), 3);
    EXPECT_FALSE(page.rows().load_pending());
    EXPECT_FALSE(platform::Screen::wait_cursor());

    page.tabs()->OnTabChanged(1);
    EXPECT_EQ(page.rows().GetCount(), 0);
    // The published tab's records, still held, are not shown under another tab.
    list.FillList();
    EXPECT_EQ(page.rows().GetCount(), 0);
    EXPECT_FALSE(page.rows().load_pending());
    reply(MyUploadKind::Processing, 2, true);
    list.FillList();
    EXPECT_EQ(page.rows().GetCount(), 2);
  });
}

}  // namespace
}  // namespace vemla
