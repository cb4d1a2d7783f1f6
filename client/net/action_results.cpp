/*
 * Turns an action and the result code of its reply into a text for the user and a verdict, by a
 * search through one fixed table. An action's rows run from its listed codes to the missing code
 * to the rest, and the first row that matches decides. The same code means different things to
 * different actions, so a row has to match in both.
 */
#include "client/net/action_results.h"

#include <algorithm>

namespace vemla {
namespace {

using Text = std::u16string_view;
using enum ActionResult::Kind;
using enum MessageKind;

/// Which result codes a row is for.
struct Status {
  enum class Is { Code, Missing, Other };

  Is is;
  // Read only when is holds Code; the other two kinds leave it empty.
  Text code;
};

constexpr Status Code(Text code) { return {Status::Is::Code, code}; }
constexpr Status kMissing = {Status::Is::Missing, {}};
/// Any code that the action's rows don't list.
constexpr Status kOther = {Status::Is::Other, {}};

struct Row {
  MessageKind action;
  Status status;
  ActionResult result;
};

constexpr Text kUnknownError = u"未知错误";
constexpr Text kBusy = u"系统繁忙，请稍候再试";
constexpr Text kSignedOut = u"未登录";

// The order within an action is a rule: its kOther row takes whatever reaches it, so a row put
// after it would never be found. For example, code 7 of a share matches no listed row and ends as
// a failure, while code 7 of a dig ends as a success.
constexpr Row kRows[] = {
    {PutComment, Code(u"1"), {kSignedOut, Failure}},
    {PutComment, Code(u"2"), {u"操作失败", Failure}},
    {PutComment, Code(u"-1"), {u"请指定视频", Failure}},
    {PutComment, Code(u"-2"), {u"评论至少2个字", Failure}},
    {PutComment, Code(u"-3"), {u"评论过长", Failure}},
    {PutComment, Code(u"-4"), {u"验证码不对", Failure}},
    {PutComment, Code(u"-5"), {kBusy, Failure}},
    {PutComment, Code(u"-7"), {kBusy, Failure}},
    {PutComment, Code(u"-6"), {u"评论里含有不允许的词句", Failure}},
    {PutComment, Code(u"-8"), {u"用户重复发帖过于频繁", Failure}},
    {PutComment, Code(u"-9"), {u"ip对应的主机重复发帖过于频繁", Failure}},
    {PutComment, kMissing, {kUnknownError, Failure}},
    {PutComment, kOther, {{}, Success}},

    {Share, Code(u"0"), {u"分享成功", Success}},
    {Share, Code(u"1"), {u"参数类型错误", Failure}},
    {Share, Code(u"2"), {u"未知的app值", Failure}},
    {Share, Code(u"3"), {u"没有收件人", Failure}},
    {Share, Code(u"4"), {u"非法的邮件类型", Failure}},
    {Share, Code(u"5"), {u"程序内部错误证", Failure}},
    {Share, Code(u"6"), {u"用户未登录", Failure}},
    {Share, kMissing, {kUnknownError, Failure}},
    // A share whose status is none of those listed did not go out.
    {Share, kOther, {u"邮件分享失败", Failure}},

    {Dig, Code(u"1"), {u"挖失败", Failure}},
    {Dig, Code(u"2"), {kSignedOut, Failure}},
    {Dig, Code(u"3"), {u"你已经挖过啦！", Failure}},
    {Dig, Code(u"4"), {u"已达到今天挖的上限", Failure}},
    {Dig, kMissing, {kUnknownError, Failure}},
    {Dig, kOther, {u"挖成功", Success}},

    {Bury, Code(u"1"), {u"埋失败", Failure}},
    {Bury, Code(u"2"), {kSignedOut, Failure}},
    {Bury, Code(u"3"), {u"你已经埋过啦！", Failure}},
    {Bury, Code(u"4"), {u"已达到今天埋的上限", Failure}},
    {Bury, kMissing, {kUnknownError, Failure}},
    {Bury, kOther, {u"埋成功", Success}},

    {AddFavor, Code(u"0"), {u"已经收藏过啦", Failure}},
    {AddFavor, Code(u"2"), {u"不能收藏", Failure}},
    {AddFavor, Code(u"3"), {u"未登陆", Failure}},
    {AddFavor, Code(u"4"), {u"节目iid参数错误", Failure}},
    {AddFavor, kMissing, {kUnknownError, Failure}},
    {AddFavor, kOther, {u"收藏成功", Success}},
};

bool Matches(const Status& status, const OptionalText& code) {
  switch (status.is) {
    // Compared as text, not as a number, so 01 doesn't match a row for 1.
    case Status::Is::Code: return code && *code == status.code;
    case Status::Is::Missing: return !code;
    // True for a missing code too, which is why the kMissing rows stand before the kOther ones.
    case Status::Is::Other: return true;
  }
  return false;
}

}  // namespace

std::optional<ActionResult> ActionResultOf(MessageKind action, const OptionalText& code) {
  // An action's own codes stand before its other one.
  const auto found = std::ranges::find_if(
      kRows, [&](const Row& row) { return row.action == action && Matches(row.status, code); });
  // Reached by an action without rows; one with rows stops at its kOther row at the latest.
  if (found == std::end(kRows)) return std::nullopt;
  // The text is a view of a literal in the table, so the copy stays valid for the whole run.
  return found->result;
}

}  // namespace vemla
