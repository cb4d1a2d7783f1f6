/*
 * Hands CServerStatus one reply outcome after another and checks three things: the answer it
 * returns, the message the user sees and the action it asks for. The actions are recorded by a
 * fake, and the messages are closed and noted by a timer, which needs the loop that InOwner
 * provides. The status object counts demanded sign-ins across calls, so the order of checks within
 * a test matters.
 */
#include "client/screens/server_status.h"

#include <gtest/gtest.h>

#include "tests/client/screens/shell_fixture.h"

namespace vemla {
namespace {

using Kind = OutcomeKind;
using Answer = StatusAnswer;

// Records the sign-ins with their new_client flag and counts the demanded upgrades; the reply to
// an optional upgrade is whatever upgrade_accepted holds at that moment.
class FakeActions : public ServerActions {
 public:
  virtual ~FakeActions() = default;
  void SignInAgain(bool new_client) override { sign_ins.push_back(new_client); }
  bool OfferOptionalUpgrade() override { return upgrade_accepted; }
  void DemandUpgrade() override { ++demanded; }

  std::vector<bool> sign_ins;
  bool upgrade_accepted = false;
  int demanded = 0;
};

class ServerStatusTest : public ::testing::Test {
 protected:
  /// Inside InOwner.
  std::pair<Answer, std::u16string> Check(Kind kind, platform::OptionalText text) {
    // Take comes after the call and empties the note, so the text returned belongs to this check
    // alone.
    const Answer answer = status_.CheckServerStatus(owner_, {kind, std::move(text)});
    return {answer, messages_.Take()};
  }
  void InOwner(platform::Work checks) { owner_.Run(std::move(checks)); }

  testing_support::HeadlessScreen screen_;
  testing::Backdrop owner_;
  // Must stay above status_, which is constructed with it.
  FakeActions actions_;
  CServerStatus status_{actions_};
  testing::MessageDismisser messages_;
};

TEST_F(ServerStatusTest, EachKindTellsTheUserAndSaysWhetherTheReplyIsUsed) {
  struct Case {
    Kind kind;
    platform::OptionalText text;
    Answer answer;
    std::u16string_view shown;
  };
  // A system code without a known text, such as 9, is still an error but shows nothing, while a
  // missing text makes the reply usable whatever the code would have been. Code 3 is usable here
  // because the optional upgrade is declined.
  const Case cases[] = {
      {Kind::None, std::nullopt, Answer::Use, u""},
      {Kind::SystemCode, u"1", Answer::SystemError, u"输入参数异常"},
      {Kind::SystemCode, u"2", Answer::SystemError, u"服务端异常"},
      {Kind::SystemCode, u"3", Answer::SystemError, u"服务端读取超时 "},
      {Kind::SystemCode, u"9", Answer::SystemError, u""},
      {Kind::SystemCode, std::nullopt, Answer::Use, u""},
      {Kind::Failure, u"无法连接网络", Answer::ClientError, u"无法连接网络"},
      {Kind::Failure, std::nullopt, Answer::Use, u""},
      {Kind::Notice, u"系统维护通知", Answer::Use, u"系统维护通知"},
      {Kind::BusinessCode, u"5", Answer::Use, u""},
      {Kind::BusinessCode, u"3", Answer::Use, u""},
      {Kind::BusinessCode, u"4", Answer::Upgrading, u""},
      // The parser skipped the payload of any other code: nothing of it may be used.
      {Kind::BusinessCode, u"7", Answer::ClientError, u"请求失败"},
      {Kind::BusinessCode, u"x", Answer::ClientError, u"请求失败"},
  };
  InOwner([&] {
    for (const Case& check : cases) {
      const auto [answer, shown] = Check(check.kind, check.text);
      EXPECT_EQ(answer, check.answer) << platform::ToUtf8(check.text.value_or(u"-"));
      EXPECT_EQ(shown, check.shown) << platform::ToUtf8(check.text.value_or(u"-"));
    }
    actions_.upgrade_accepted = true;
    EXPECT_EQ(Check(Kind::BusinessCode, u"3").first, Answer::Upgrading);
  });
  // Code 4 occurs once in the table; code 3 offers an upgrade and must not demand one, even when
  // it is accepted.
  EXPECT_EQ(actions_.demanded, 1);
}

TEST_F(ServerStatusTest, DemandedSignInsStopAfterThreeInARowUntilAnotherReplyGetsThrough) {
  InOwner([&] {
    EXPECT_EQ(Check(Kind::BusinessCode, u"1").first, Answer::NewClientSignIn);
    EXPECT_EQ(Check(Kind::BusinessCode, u"2").first, Answer::SignInAgain);
    // The sign-in's own reply doesn't end the run.
    EXPECT_EQ(status_.CheckServerStatus(owner_, {}, true), Answer::Use);
    EXPECT_EQ(Check(Kind::BusinessCode, u"2").first, Answer::SignInAgain);
    // The fourth demand in the run: it is answered with an error and a message, and no further
    // sign-in is recorded.
    EXPECT_EQ(Check(Kind::BusinessCode, u"2"),
              std::pair(Answer::ClientError, std::u16string(u"登录请求失败")));
    EXPECT_EQ(actions_.sign_ins, (std::vector<bool>{true, false, false}));

    // An ordinary reply ends the run, so the next demand is obeyed again and becomes the fourth
    // recorded sign-in.
    EXPECT_EQ(Check(Kind::None, std::nullopt).first, Answer::Use);
    EXPECT_EQ(Check(Kind::BusinessCode, u"2").first, Answer::SignInAgain);
    EXPECT_EQ(actions_.sign_ins.size(), 4u);
  });
}

}  // namespace
}  // namespace vemla
