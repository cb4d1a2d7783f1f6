#include "client/net/request_status.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

#include "client/net/action_results.h"

namespace vemla {
namespace {

using Text = std::u16string_view;

/// A status text of the client: none writes nothing, an empty one a failure without a text.
using StatusText = std::optional<Text>;
constexpr StatusText kNothing = std::nullopt;
constexpr StatusText kNoText = Text();

struct CodeText {
  Text code;
  Text text;
};

/// The texts of one endpoint's result code; `missing` is for a reply that had none.
struct ResultTexts {
  std::span<const CodeText> codes;
  StatusText missing;
};

constexpr CodeText kLoginTexts[] = {
    {u"-2", u"该用户被列入黑名单"}, {u"-1", u"密码错误"}, {u"0", u"Email或用户名不存在"}};

constexpr CodeText kRegisterTexts[] = {{u"0", u"栗舟网的注册功能暂时不能用，请稍后再试"},
                                       {u"2", u"验证码无效"}};

constexpr CodeText kEmailTexts[] = {{u"0", u"Email是必填的"},
                                    {u"-2", u"不正确的Email格式"},
                                    {u"-1", u"Email已经被注册了，换个别的吧"}};

constexpr CodeText kNicknameTexts[] = {
    {u"0", u"昵称是必填的"},
    {u"-1", u"这个昵称已经被人用了，换个别的吧"},
    {u"-16", u"这个昵称已经被人用了，换个别的吧"},
    {u"-4", u"昵称含有非法词汇"},
    {u"-3", u"昵称太长了，最多7个汉字或15个英文数字"},
    {u"-2", u"昵称里不能包含尖括号"},
};

constexpr CodeText kPasswordTexts[] = {
    {u"0", u"密码是必填的"},
    {u"-4", u"密码太短了，至少4个字符"},
    {u"-3", u"密码太长了，最多12个字符"},
    {u"-2", u"密码只能是英文、数字或符号"},
};

/// Whose result codes have texts: an action's are in its own table.
enum class ResultRule { None, Login, Register, Action };

struct KindRow {
  CModelBase& (*model)(CDataCenter&);
  const CReplyStatus* (*envelope)(CDataCenter&);  ///< Null: a success writes nothing.
  StatusText failure;
  StatusText empty;
  ResultRule rule = ResultRule::None;
};

template <auto Member>
CModelBase& ModelOf(CDataCenter& model) {
  return model.*Member;
}

template <auto Member>
const CReplyStatus* EnvelopeOf(CDataCenter& model) {
  return &(model.*Member).reply_status;
}

template <auto Member>
constexpr KindRow Row(StatusText failure, StatusText empty, ResultRule rule = ResultRule::None) {
  return {&ModelOf<Member>, &EnvelopeOf<Member>, failure, empty, rule};
}

constexpr Text kRequestFailed = u"请求失败";
constexpr Text kNoVideos = u"没有找到相关视频";

// In the order of the message kinds.
constexpr KindRow kKinds[] = {
    Row<&CDataCenter::identity>(u"登录请求失败", u"登录请求失败"),
    Row<&CDataCenter::video_list>(kRequestFailed, kNoVideos),
    Row<&CDataCenter::columns>(kRequestFailed, u"没有找到频道信息"),
    Row<&CDataCenter::video_list>(kRequestFailed, kNoVideos),
    Row<&CDataCenter::video_detail>(kRequestFailed, u"没有匹配的视频信息"),
    Row<&CDataCenter::video_list>(kRequestFailed, kNoText),
    {&ModelOf<&CDataCenter::auth_code>, nullptr, u"获取验证码失败", u"获取验证码失败"},
    Row<&CDataCenter::registration>(u"注册失败", u"注册失败", ResultRule::Register),
    Row<&CDataCenter::login>(u"登录失败", u"登录失败", ResultRule::Login),
    Row<&CDataCenter::comments>(kRequestFailed, u"该视频暂时没有评论"),
    Row<&CDataCenter::action_result>(u"发表评论失败", u"发表评论失败", ResultRule::Action),
    Row<&CDataCenter::upgrade>(kRequestFailed, kNoText),
    Row<&CDataCenter::action_result>(u"邮件分享失败", u"邮件分享失败", ResultRule::Action),
    Row<&CDataCenter::action_result>(u"挖失败", u"挖失败", ResultRule::Action),
    Row<&CDataCenter::action_result>(u"埋失败", u"埋失败", ResultRule::Action),
    Row<&CDataCenter::action_result>(u"无法添加到收藏夹", u"无法添加到收藏夹", ResultRule::Action),
    Row<&CDataCenter::favorites>(kRequestFailed, kNoText),
    Row<&CDataCenter::my_uploads>(kRequestFailed, kNoText),
    Row<&CDataCenter::my_space>(u"无法获取用户信息", u"无法获取用户信息"),
    Row<&CDataCenter::video_list>(kNoText, kNoText),
    Row<&CDataCenter::upload_address>(kNoText, kNoText),
    {&ModelOf<&CDataCenter::fetched_text>, nullptr, u"无法连接", kNothing},
};

void Write(CRequestOutcome& outcome, OutcomeKind kind, StatusText text) {
  if (!text) return;
  outcome.kind = kind;
  outcome.text = NonEmpty(*text);
}

/// The text for a code, or for its absence.
StatusText Lookup(const OptionalText& code, const ResultTexts& texts) {
  if (!code) return texts.missing;
  const auto found = std::ranges::find(texts.codes, Text(*code), &CodeText::code);
  return found == texts.codes.end() ? kNothing : StatusText(found->text);
}

StatusText RegistrationText(const CRegisterModel& registration) {
  if (registration.result != u"-1") return Lookup(registration.result, {kRegisterTexts, kNothing});
  // The first field that has a text for its code decides.
  const std::pair<const OptionalText*, std::span<const CodeText>> fields[] = {
      {&registration.checks.email_status, kEmailTexts},
      {&registration.checks.nickname_status, kNicknameTexts},
      {&registration.checks.password_status, kPasswordTexts},
  };
  for (const auto& [code, texts] : fields) {
    if (const auto text = Lookup(*code, {texts, kNothing})) return text;
  }
  return kNothing;
}

/// The failure that the reply's own result tells of, if any.
StatusText ResultText(const CDataCenter& model, MessageKind kind, ResultRule rule) {
  switch (rule) {
    case ResultRule::None: return kNothing;
    case ResultRule::Login: return Lookup(model.login.result, {kLoginTexts, kNothing});
    case ResultRule::Register: return RegistrationText(model.registration);
    case ResultRule::Action: {
      const auto result = ActionResultOf(kind, model.action_result.result);
      if (!result || result->kind != ActionResult::Kind::Failure) return kNothing;
      return result->text;
    }
  }
  return kNothing;
}

bool IsNonZero(const OptionalText& code) { return code && LeadingInteger(*code) != 0; }

}  // namespace

EnvelopeCheck CheckReplyCodes(const CReplyStatus& status, CRequestOutcome& outcome) {
  if (IsNonZero(status.sys_code)) {
    outcome = {OutcomeKind::SystemCode, status.sys_code};
    return EnvelopeCheck::SystemCode;
  }
  if (status.sys_code && IsNonZero(status.business_code)) {
    outcome = {OutcomeKind::BusinessCode, status.business_code};
    return EnvelopeCheck::BusinessCode;
  }
  return EnvelopeCheck::Passed;
}

void SetRequestStatus(CDataCenter& model, RequestResult result, MessageKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= std::size(kKinds)) return;
  const KindRow& row = kKinds[index];
  CRequestOutcome& outcome = row.model(model).outcome;
  outcome = {};
  switch (result) {
    case RequestResult::Ok:
      if (row.envelope && CheckReplyCodes(*row.envelope(model), outcome) == EnvelopeCheck::Passed) {
        Write(outcome, OutcomeKind::Failure, ResultText(model, kind, row.rule));
      }
      break;
    case RequestResult::NoNetwork: Write(outcome, OutcomeKind::Failure, u"无法连接网络"); break;
    case RequestResult::Failed: Write(outcome, OutcomeKind::Failure, row.failure); break;
    case RequestResult::Empty: Write(outcome, OutcomeKind::Failure, row.empty); break;
    case RequestResult::Stopped: break;
  }
}

}  // namespace vemla
