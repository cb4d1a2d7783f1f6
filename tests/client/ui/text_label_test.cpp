/*
 * Checks how text is split into lines and measured, first on WrappedText alone and then through
 * CTextLabel, whose painted pixels are read back from a host window. The lines come as lengths in
 * UTF-16 units that count the line breaks too, so they add up to the size of the text. Where a
 * break depends on the width, that width is built from what the fixture's font measures.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/ui/text_label.h"
#include "client/ui/wrapped_text.h"
#include "tests/client/ui/host_window.h"

namespace vemla {
namespace {

using platform::Font;
using testing::HostWindow;

class TextLabelTest : public ::testing::Test {
 protected:
  testing_support::HeadlessScreen screen_;
  HostWindow host_;
  const Font font_{.height = 20, .weight = Font::kBold};
  const int letter_ = font_.Width(u"T");
  const int digit_ = font_.Width(u"1");
  // The room a line must have for one CJK character. With a letter 10 wide this is 19, so 4 * 19 +
  // 1 = 77 takes four of them and the fifth goes to the next line.
  const int wide_ = 2 * letter_ - 1;
};

TEST_F(TextLabelTest, TextBreaksAtLineBreaksAndWhereTheEstimateRunsOver) {
  struct Case {
    std::u16string text;
    int width;
    std::vector<std::size_t> lines;
  };
  const Case cases[] = {
      {u"TTTTTTTTTTT", 10 * letter_ - 1, {9, 2}},
      {u"0123456789", 10 * digit_, {10}},
      {u"一二三四五", 4 * wide_ + 1, {4, 1}},
      {u"ab\r\ncd", 1000, {4, 2}},
      {u"ab\ncd", 1000, {3, 2}},
      {u"ab\rcd", 1000, {5}},  // a lone CR is a character
      {u"ab\r\n", 1000, {4, 0}},
      {u"一", wide_ - 1, {0, 1}},  // too wide for any line
      {u"a😀b", std::max(2 * letter_ + wide_, font_.Width(u"a😀b")), {4}},
  };
  for (const Case& test : cases) {
    WrappedText wrapped;
    wrapped.Wrap(test.text, font_, test.width);
    EXPECT_EQ(wrapped.lines(), test.lines) << platform::ToUtf8(test.text);
    // An empty line has its height as well: "ab\r\n" has the lengths 4 and 0 and is 2 * 22 = 44
    // high.
    EXPECT_EQ(wrapped.height(), static_cast<int>(test.lines.size()) * 22);
  }
}

TEST_F(TextLabelTest, ALineOfWideLettersBreaksWhereItReallyEnds) {
  const std::u16string text = u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\nWWW mmm @@@ MMM WWW mmm @@@ MMM";
  const int width = 12 * letter_;
  ASSERT_GT(font_.Width(std::u16string(12, u'M')), width) << "the estimate takes too many";
  WrappedText wrapped;
  wrapped.Wrap(text, font_, width);
  std::size_t start = 0;
  for (std::size_t length : wrapped.lines()) {
    const std::u16string_view line = std::u16string_view(text).substr(start, length);
    // The newline is part of the length but not of the width; without one, find gives npos and the
    // whole line is measured.
    EXPECT_LE(font_.Width(line.substr(0, line.find(u'\n'))), width) << platform::ToUtf8(line);
    start += length;
  }
  EXPECT_EQ(start, text.size());
  EXPECT_EQ(wrapped.height(), static_cast<int>(wrapped.lines().size()) * 22);
}

TEST_F(TextLabelTest, NothingIsWrappedWithoutTextOrWidth) {
  WrappedText wrapped;
  wrapped.Wrap(u"", font_, 100);
  wrapped.Wrap(u"abc", font_, 0);
  EXPECT_FALSE(wrapped.wrapped());
  EXPECT_EQ(wrapped.height(), 0);
}

TEST_F(TextLabelTest, TheHeightIsMeasuredOnceForEachText) {
  CTextLabel label;
  label.SetFont(20, Font::kBold);
  EXPECT_EQ(label.GetTextHeight(100), 0);
  label.SetText(u"一\n二\n三\n四\n五");
  // A width of 0 gives 0 without that being kept, so the next call still measures: 5 lines * 22 =
  // 110.
  EXPECT_EQ(label.GetTextHeight(0), 0);
  EXPECT_EQ(label.GetTextHeight(100), 110);
  EXPECT_EQ(label.GetTextHeight(1), 110) << "kept until the next text";
  label.SetText(u"一");
  EXPECT_EQ(label.GetTextHeight(100), 22);
}

TEST_F(TextLabelTest, LinesAreCentredOneUnderTheOther) {
  CTextLabel label;
  label.Create(host_);
  label.SetFont(20, Font::kBold);
  label.SetFormat(platform::Align::Center);
  label.SetText(u"一\r\n一二三四五六七八");
  label.SetRect({0, 0, 300, 200});
  host_.controls = {&label};
  const platform::Image shown = host_.Paint();
  const auto lit = [&](int top, int bottom, int left, int right) {
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        // Bits 16 to 23 are the red channel; more than 0xA0 there counts as drawn.
        if ((shown.PixelAt({x, y}).argb >> 16 & 0xFF) > 0xA0) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(lit(0, 22, 140, 160));
  EXPECT_FALSE(lit(0, 22, 0, 120)) << "the short line is centred";
  EXPECT_TRUE(lit(22, 44, 80, 120));
  EXPECT_FALSE(lit(44, 200, 0, 300));
}

}  // namespace
}  // namespace vemla
