#include "client/screens/input_validation.h"

#include <gmock/gmock.h>

namespace vemla {
namespace {

using Kind = ValidationKind;

struct Case {
  Kind kind;
  platform::OptionalText text;
  std::u16string_view refusal;  ///< Empty when the text passes.
  platform::OptionalText reference = std::nullopt;
};

std::u16string Repeat(std::u16string_view unit, int times) {
  std::u16string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

TEST(InputValidationTest, EachKindAppliesItsRulesInOrder) {
  const std::u16string at_100 = Repeat(u"a", 94) + u"@b.com";
  const Case cases[] = {
      {Kind::Email, std::nullopt, u"请输入邮件地址"},
      {Kind::Email, u"   ", u"请输入邮件地址"},
      {Kind::Email, u"a@b.c", {}},
      {Kind::Email, u"a@b.c  ", {}},
      {Kind::Email, u"a@bc", u"不正确的邮件地址格式"},
      {Kind::Email, u"ab@cd", u"不正确的邮件地址格式"},
      {Kind::Email, u"a@b.c.d.e.f", u"不正确的邮件地址格式"},
      {Kind::Email, u"a@@b.c", u"不正确的邮件地址格式"},
      {Kind::Email, u"a@b@c.d", u"不正确的邮件地址格式"},
      {Kind::Email, u"ab@.cd", u"不正确的邮件地址格式"},
      {Kind::Email, u"ab.@cd.e", u"不正确的邮件地址格式"},
      {Kind::Email, u"@a.bcd", u"不正确的邮件地址格式"},
      {Kind::Email, u"a@b.c.", u"不正确的邮件地址格式"},
      {Kind::Email, u"栗@b.cd", u"不正确的邮件地址格式"},
      {Kind::Email, u"a b@c.d", u"不正确的邮件地址格式"},
      {Kind::Email, at_100, {}},
      {Kind::Email, u"a" + at_100, u"邮箱地址长度不能超过100个字符"},
      {Kind::Email, Repeat(u"a", 150), u"不正确的邮件地址格式"},
      {Kind::Nickname, std::nullopt, u"请输入昵称"},
      {Kind::Nickname, u"栗舟栗舟栗舟栗", {}},
      {Kind::Nickname, u"栗舟栗舟栗舟栗舟", u"太长了，最多7个汉字或14个英文数字"},
      {Kind::Nickname, Repeat(u"a", 14), {}},
      {Kind::Nickname, Repeat(u"a", 15), u"太长了，最多7个汉字或14个英文数字"},
      {Kind::MobileNumber, std::nullopt, {}},
      {Kind::MobileNumber, u"1380013800", u"手机号无效"},
      {Kind::MobileNumber, u"138001380001", u"手机号无效"},
      {Kind::MobileNumber, u"abcdefghijk", {}},
      {Kind::Password, std::nullopt, u"请输入密码"},
      {Kind::Password, u"abc", u"密码长度要在4-12之间"},
      {Kind::Password, u"a bc", {}},
      {Kind::Password, Repeat(u"x", 12), {}},
      {Kind::Password, Repeat(u"x", 13), u"密码长度要在4-12之间"},
      {Kind::Password, u"栗", u"密码只能是英文、数字或符号"},
      {Kind::PasswordRepeated, u"Secret", {}, u"Secret"},
      {Kind::PasswordRepeated, u"secret", u"两次密码不一样", u"Secret"},
      {Kind::PasswordRepeated, std::nullopt, {}},
      {Kind::PasswordRepeated, std::nullopt, u"两次密码不一样", u"Secret"},
      {Kind::Comment, std::nullopt, u"评论不能为空"},
      {Kind::Comment, Repeat(u"评", 200), {}},
      {Kind::Comment, Repeat(u"评", 201), u"太长了，最多200个汉字"},
      {Kind::SearchKeyword, std::nullopt, {}},
      {Kind::SearchKeyword, Repeat(u"搜", 51), u"太长了，最多50个汉字"},
      {Kind::VideoTitle, std::nullopt, u"请输入视频标题"},
      {Kind::VideoIntroduction, std::nullopt, u"请输入视频简介"},
      {Kind::Tag, Repeat(u"t", 10), {}},
      {Kind::Tag, Repeat(u"t", 11), u"太长了，最多10个汉字"},
      {Kind::MessageBody, Repeat(u"m", 301), u"太长了，最多300个汉字"},
      {Kind::SenderName, Repeat(u"s", 13), u"太长了，最多12个汉字"},
      {Kind::None, std::nullopt, {}},
      {static_cast<Kind>(13), Repeat(u"x", 1000), {}},
  };
  for (const Case& check : cases) {
    const auto refusal = CheckInput(check.kind, check.text, check.reference);
    EXPECT_EQ(refusal.value_or(u""), check.refusal)
        << static_cast<int>(check.kind) << " " << platform::ToUtf8(check.text.value_or(u"(none)"));
  }
}

}  // namespace
}  // namespace vemla
