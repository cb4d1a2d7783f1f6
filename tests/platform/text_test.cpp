/*
 * Pins down conversion between UTF-16 and byte encodings, cutting text, reading numbers and
 * printf-like formatting.
 */
#include "platform/core/text.h"

#include <gtest/gtest.h>

#include "platform/core/format.h"

namespace platform {
namespace {

TEST(Text, ConvertsBothWaysInBothCodePages) {
  EXPECT_EQ(Encode(u"a栗舟", CodePage::Ansi), "a\xC0\xF5\xD6\xDB");
  EXPECT_EQ(Decode("a\xC0\xF5\xD6\xDB", CodePage::Ansi), u"a栗舟");
  EXPECT_EQ(ToUtf8(u"中😀"), "\xE4\xB8\xAD\xF0\x9F\x98\x80");
  // Each of these characters takes three bytes in UTF-8, so the text grows to 3000 bytes.
  const std::u16string longer_than_a_block(1000, u'舟');
  EXPECT_EQ(FromUtf8(ToUtf8(longer_than_a_block)), longer_than_a_block);
}

TEST(Text, SubstitutesWhatCannotBeConvertedAndGoesOn) {
  EXPECT_EQ(Encode(u"a한b", CodePage::Ansi), "a?b");
  EXPECT_EQ(ToUtf8(std::u16string{u'a', 0xD83D}), "a?");
  // FF never occurs in UTF-8, and E4 begins a sequence that the text breaks off. Each gives one
  // U+FFFD.
  EXPECT_EQ(FromUtf8("a\xFFz\xE4"), u"a\uFFFDz\uFFFD");
}

TEST(Text, TruncationKeepsSurrogatePairsWhole) {
  // The emoji takes units 1 and 2, so a limit of 2 would halve it and it is left out.
  EXPECT_EQ(Truncate(u"a😀b", 2), u"a");
  EXPECT_EQ(Truncate(u"a😀b", 3), u"a😀");
  EXPECT_EQ(Truncate(u"ab", 9), u"ab");
}

TEST(Text, LeadingInteger) {
  // Reading stops at the first character that is no digit, and too large a number stays at the
  // maximum instead of wrapping.
  const std::pair<const char16_t*, std::int64_t> cases[] = {
      {u"", 0},
      {u"x1", 0},
      {u" -12ms", -12},
      {u"+5000000000", 5'000'000'000},
      {u"99999999999999999999999", INT64_MAX}};
  for (const auto& [text, number] : cases) EXPECT_EQ(LeadingInteger(text), number);
}

TEST(Format, FollowsPrintf) {
  EXPECT_EQ(Format(u"%.2d:%.2d 播放：%s ", 3, 7, u"12"), u"03:07 播放：12 ");
  EXPECT_EQ(Format(u"chid=%0.4d", 9), u"chid=0009");
  EXPECT_EQ(Format(u"bytes=%llu-", std::uint64_t{1} << 40), u"bytes=1099511627776-");
  EXPECT_EQ(Format(u"缓冲%2.1f%%", 25.0), u"缓冲25.0%");
  EXPECT_EQ(Format(u"0x%x %02X", 255u, 10), u"0xff 0A");
}

TEST(Format, AMissingTextIsEmptyAndArgumentsAreNotPatterns) {
  EXPECT_EQ(Format(u"[%s][%s]", OptionalText(), OptionalText(u"%d%n")), u"[][%d%n]");
}

}  // namespace
}  // namespace platform
