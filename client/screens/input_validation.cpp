/*
 * Decides whether a typed text is acceptable and, if it isn't, which message says why.
 * ValidateInput asks CheckInput, which switches on the kind: kinds with special rules have their
 * own checks, and the rest are looked up in one table of length limits that MaxLength reads too. A
 * refusal is an optional view of a string literal, so it stays valid after the check returns.
 * Nothing here keeps state between calls.
 */
#include "client/screens/input_validation.h"

#include <algorithm>

#include "client/model/account_records.h"
#include "client/screens/popups/popup_host.h"

namespace vemla {
namespace {

using Refusal = std::optional<std::u16string_view>;

/// A text that may be left out, or not, and may hold at most so many characters.
struct LengthRule {
  ValidationKind kind;
  bool required;
  std::size_t limit;
  std::u16string_view missing;
  std::u16string_view too_long;
};

// Limits count UTF-16 units, so a character outside the basic plane uses up two. Each limit is
// written again inside its message, and the two must change together. A row that isn't required
// leaves `missing` empty because CheckLength never reads it there.
constexpr LengthRule kLengthRules[] = {
    {ValidationKind::Comment, true, 200, u"评论不能为空", u"太长了，最多200个汉字"},
    {ValidationKind::SearchKeyword, false, 50, {}, u"太长了，最多50个汉字"},
    {ValidationKind::VideoTitle, true, 40, u"请输入视频标题", u"太长了，最多40个汉字"},
    {ValidationKind::VideoIntroduction, true, 200, u"请输入视频简介", u"太长了，最多200个汉字"},
    {ValidationKind::Tag, false, 10, {}, u"太长了，最多10个汉字"},
    {ValidationKind::MessageBody, false, 300, {}, u"太长了，最多300个汉字"},
    {ValidationKind::SenderName, false, 12, {}, u"太长了，最多12个汉字"},
};

constexpr std::size_t kMaxEmailLength = 100;
constexpr std::size_t kMaxNicknameBytes = 14;
constexpr std::size_t kMobileNumberLength = 11;
constexpr std::size_t kMinPasswordLength = 4;

Refusal CheckEmail(const platform::OptionalText& text) {
  constexpr std::u16string_view kMissing = u"请输入邮件地址";
  if (!text) return kMissing;
  std::u16string_view address = *text;
  // For a text of spaces alone find_last_not_of gives npos, and adding 1 wraps to 0, so the
  // address becomes empty and counts as missing. Only trailing spaces go: a leading one stays and
  // fails the syntax check.
  address = address.substr(0, address.find_last_not_of(u' ') + 1);
  if (address.empty()) return kMissing;
  if (!IsValidEmailSyntax(address)) return u"不正确的邮件地址格式";
  if (address.size() > kMaxEmailLength) return u"邮箱地址长度不能超过100个字符";
  return {};
}

Refusal CheckNickname(const platform::OptionalText& text) {
  if (!text) return u"请输入昵称";
  // The limit is in encoded bytes, not characters: at two bytes for each Chinese character, seven
  // of them fill the same 14 bytes as fourteen Latin letters.
  if (platform::Encode(*text, platform::CodePage::Ansi).size() > kMaxNicknameBytes) {
    return u"太长了，最多7个汉字或14个英文数字";
  }
  return {};
}

Refusal CheckPassword(const platform::OptionalText& text) {
  if (!text) return u"请输入密码";
  // all_of holds for an empty text, so that one falls through to the length refusal below.
  if (!std::ranges::all_of(*text, [](char16_t unit) { return unit >= 0x20 && unit <= 0x7E; })) {
    return u"密码只能是英文、数字或符号";
  }
  if (text->size() < kMinPasswordLength || text->size() > kMaxPasswordLength) {
    return u"密码长度要在4-12之间";
  }
  return {};
}

Refusal CheckLength(const LengthRule& rule, const platform::OptionalText& text) {
  if (!text || text->empty()) return rule.required ? Refusal(rule.missing) : Refusal();
  return text->size() > rule.limit ? Refusal(rule.too_long) : Refusal();
}

constexpr bool IsEmailCharacter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         platform::IsDigit(unit) || unit == u'_' || unit == u'-' || unit == u'.' || unit == u'@';
}

}  // namespace

// Knows only the kinds in the table. Those with their own checks, such as Nickname with its byte
// limit, give none here.
std::optional<std::size_t> MaxLength(ValidationKind kind) {
  const auto rule = std::ranges::find(kLengthRules, kind, &LengthRule::kind);
  if (rule == std::end(kLengthRules)) return std::nullopt;
  return rule->limit;
}

bool IsValidEmailSyntax(std::u16string_view text) {
  if (text.size() < 5 || !std::ranges::all_of(text, IsEmailCharacter)) return false;
  if (text.back() == u'.' || text.back() == u'@') return false;
  int at_signs = 0;
  int dots_after_at = 0;
  // The first character is never counted, even when it is an at-sign.
  for (const char16_t unit : text.substr(1)) {
    if (unit == u'@') ++at_signs;
    if (unit == u'.' && at_signs > 0) ++dots_after_at;
  }
  if (at_signs != 1 || dots_after_at < 1 || dots_after_at > 3) return false;
  // Finds the pair's first occurrence and objects only when it lies past index 0: "a@.bc" has "@."
  // at index 1 and is refused.
  const auto starts_late = [&](std::u16string_view pair) {
    const auto at = text.find(pair);
    return at != std::u16string_view::npos && at > 0;
  };
  return !starts_late(u"@.") && !starts_late(u".@");
}

std::optional<std::u16string_view> CheckInput(ValidationKind kind,
                                              const platform::OptionalText& text,
                                              const platform::OptionalText& reference) {
  switch (kind) {
    case ValidationKind::Email: return CheckEmail(text);
    case ValidationKind::Nickname: return CheckNickname(text);
    case ValidationKind::MobileNumber:
      // An absent number passes, but an empty one has size 0 and is refused. Only the length is
      // compared.
      return text && text->size() != kMobileNumberLength ? Refusal(u"手机号无效") : Refusal();
    case ValidationKind::Password: return CheckPassword(text);
    case ValidationKind::PasswordRepeated:
      // Compares the optionals themselves: two absent texts match, while an absent and an empty
      // one don't.
      return text == reference ? Refusal() : Refusal(u"两次密码不一样");
    default: break;
  }
  const auto rule = std::ranges::find(kLengthRules, kind, &LengthRule::kind);
  return rule == std::end(kLengthRules) ? Refusal() : CheckLength(*rule, text);
}

bool ValidateInput(platform::Window& owner, ValidationKind kind, const platform::OptionalText& text,
                   const platform::OptionalText& reference) {
  const auto refusal = CheckInput(kind, text, reference);
  if (refusal) ShowMessagePopup(owner, std::u16string(*refusal));
  return !refusal;
}

}  // namespace vemla
