/*
 * Checks how the result of a request, together with the codes stored from its reply, becomes the
 * outcome to be told. A table drives the case: a row with an Ok result first parses its reply into
 * the model, and SetRequestStatus then judges what is stored there, while for the other rows the
 * result and the kind are enough. All rows share one model.
 */
#include "client/net/request_status.h"

#include <gmock/gmock.h>

#include "client/net/reply_parser.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

TEST(RequestStatus, TellsEachOutcomeAsItsKindSays) {
  // The type says how the reply is parsed, and the kind says where the outcome goes and in which
  // words. They are apart because one result reads differently by kind: Failed is 登录请求失败 for
  // SignIn but 无法连接 for UrlFetch.
  struct Case {
    const char* reply;  ///< Parsed when the result is Ok.
    ReplyType type;
    RequestResult result;
    MessageKind kind;
    CRequestOutcome outcome;
  };
  using enum OutcomeKind;
  using enum MessageKind;
  constexpr auto kOk = RequestResult::Ok;
  // An outcome of {} means that there is nothing to tell. A system code goes before a business
  // code, so "500" with "1" gives SystemCode, and a business code without a system code isn't
  // told. The same status "9" fails a Share but not a Dig.
  const Case cases[] = {
      {R"({"sys_code":"0","business_code":"0","pagecount":"1","items":[]})",
       ReplyType::Search,
       kOk,
       Search,
       {}},
      {R"({"sys_code":"500","business_code":"1"})",
       ReplyType::Search,
       kOk,
       Search,
       {SystemCode, u"500"}},
      {R"({"sys_code":"0","business_code":"-3"})",
       ReplyType::Search,
       kOk,
       Search,
       {BusinessCode, u"-3"}},
      {R"({"business_code":"7"})", ReplyType::Search, kOk, Search, {}},
      {R"({"result":"-1"})", ReplyType::Login, kOk, Login, {Failure, u"密码错误"}},
      {R"({"result":"1"})", ReplyType::Login, kOk, Login, {}},
      {R"({"result":"-1","emailStatus":"1","nicknameStatus":"-16","pwdStatus":"0"})",
       ReplyType::Register,
       kOk,
       Register,
       {Failure, u"这个昵称已经被人用了，换个别的吧"}},
      {R"({"result":"2"})", ReplyType::Register, kOk, Register, {Failure, u"验证码无效"}},
      {R"({"status":"0"})", ReplyType::Share, kOk, Share, {}},
      {R"({"status":"9"})", ReplyType::Share, kOk, Share, {Failure, u"邮件分享失败"}},
      {R"({"status":"3"})", ReplyType::Bury, kOk, Bury, {Failure, u"你已经埋过啦！"}},
      {R"({"status":"9"})", ReplyType::Dig, kOk, Dig, {}},
      {R"({})", ReplyType::PutComment, kOk, PutComment, {Failure, u"未知错误"}},
      {R"({"status":"0"})", ReplyType::AddFavor, kOk, AddFavor, {Failure, u"已经收藏过啦"}},
      {"", ReplyType::Search, RequestResult::Empty, Search, {Failure, std::nullopt}},
      {"", ReplyType::Index, RequestResult::Empty, Index, {Failure, u"没有找到相关视频"}},
      {"", ReplyType::Index, RequestResult::NoNetwork, Index, {Failure, u"无法连接网络"}},
      {"", ReplyType::SignIn, RequestResult::Failed, SignIn, {Failure, u"登录请求失败"}},
      {"", ReplyType::SignIn, RequestResult::Failed, UrlFetch, {Failure, u"无法连接"}},
      {"", ReplyType::SignIn, RequestResult::Empty, UrlFetch, {}},
      {"", ReplyType::SignIn, RequestResult::Stopped, Index, {}},
  };
  // Has to exist before the model is first asked for, and outlives the DestroyInstance at the end.
  const testing_support::ScratchHome home;
  auto& model = CDataCenter::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The other rows have an empty reply, which the parser would refuse.
    if (c.result == kOk) {
      ASSERT_EQ(ParseResponse(model, c.reply, c.type), kOk);
    }
    // Whatever was there before goes first.
    model.video_list.outcome = model.login.outcome = {Notice, u"old"};
    SetRequestStatus(model, c.result, c.kind);
    // Search and Index share the video list's outcome. Share, Bury, Dig, PutComment and AddFavor
    // have no field of their own and end in action_result.
    const auto& outcome = c.kind == Search || c.kind == Index ? model.video_list.outcome
                          : c.kind == Login                   ? model.login.outcome
                          : c.kind == Register                ? model.registration.outcome
                          : c.kind == SignIn                  ? model.identity.outcome
                          : c.kind == UrlFetch                ? model.fetched_text.outcome
                                                              : model.action_result.outcome;
    EXPECT_EQ(outcome, c.outcome) << static_cast<int>(c.kind);
  }
  // A kind that isn't known changes nothing. The login still holds the notice set for the last
  // row, whose own kind was Index.
  SetRequestStatus(model, RequestResult::Failed, static_cast<MessageKind>(22));
  EXPECT_EQ(model.login.outcome, (CRequestOutcome{Notice, u"old"}));
  CDataCenter::DestroyInstance();
}

}  // namespace
}  // namespace vemla
