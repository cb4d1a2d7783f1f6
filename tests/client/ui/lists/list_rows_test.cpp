// What the rows show: their texts, their ratings and their progress.
#include <gtest/gtest.h>

#include "client/ui/lists/my_upload_list.h"
#include "client/ui/lists/row_text.h"
#include "client/ui/lists/transfer_list.h"
#include "client/ui/progress_bar.h"
#include "tests/support/headless_screen.h"

namespace vemla {
namespace {

using platform::Font;

class RowTextTest : public ::testing::Test {
 protected:
  testing_support::HeadlessScreen screen_;
  const Font font_{22, Font::kBold};
};

TEST_F(RowTextTest, TheFirstLineTakesWhatFitsByTheEstimatedWidths) {
  const int letter = font_.Width(u"T");
  const int digit = font_.Width(u"1");
  // Four CJK characters are estimated at 4 * (2T - 1).
  const int four_wide = 4 * (2 * letter - 1);
  EXPECT_EQ(FirstLineLength(u"标题标题标题", four_wide, font_), 4u);
  EXPECT_EQ(FirstLineLength(u"标题标题", four_wide, font_), 4u) << "all of a title that fits";
  EXPECT_EQ(FirstLineLength(u"12345", 3 * digit, font_), 3u);
  EXPECT_EQ(FirstLineLength(u"标题标题标题", four_wide, font_, {.stops_short = true}), 3u)
      << "the panel's rule breaks where the sum reaches the width";
  // Never more than really fits, however narrow the estimate thinks the letters are.
  const std::u16string wide(20, u'W');
  EXPECT_LE(font_.Width(wide.substr(0, FirstLineLength(wide, 20 * letter, font_))), 20 * letter);
}

TEST_F(RowTextTest, ALineBreakEndsTheFirstLineOfAComment) {
  const std::u16string text = u"第一行\r\n第二行";
  EXPECT_EQ(FirstLineLength(text, 330, font_, {.breaks_at_line_end = true}), 5u)
      << "the pair stays with the first line";
  EXPECT_EQ(SingleLine(text), u"第一行 第二行");
  EXPECT_EQ(SingleLine(u"a\nb\rc"), u"a b c");
}

TEST_F(RowTextTest, ClockTimesShowHoursOnlyWhenThereAreSome) {
  EXPECT_EQ(ClockText((3600 + 2 * 60 + 3) * 1000), u"01:02:03");
  EXPECT_EQ(ClockText(65'000), u"01:05");
  EXPECT_EQ(ClockText(59'999), u"00:59");
  EXPECT_EQ(ClockText(0), u"00:00");
  EXPECT_EQ(ClockText(-5'000), u"00:00");
}

TEST_F(RowTextTest, StarsAreLitByTheRatingAndStopAtTheEdge) {
  Canvas unlit_picture({10, 10}, platform::kWhite);
  Canvas lit_picture({10, 10}, platform::Rgb(0xFF0000));
  const platform::Image unlit = unlit_picture.ToImage();
  const platform::Image lit = lit_picture.ToImage();
  struct Case {
    std::int64_t rating;
    int right;
    int lit;
    int shown;
  };
  const Case cases[] = {
      {3, 100, 3, 5}, {0, 100, 0, 5}, {-2, 100, 0, 5},
      {7, 100, 7, 7}, {7, 55, 5, 5},  {9'000'000'000'000, 100, 10, 10},
  };
  for (const Case& c : cases) {
    Canvas canvas({100, 10}, platform::kBlack);
    DrawStars(canvas, lit, unlit, {0, 0}, c.rating, c.right);
    const platform::Image shown = canvas.ToImage();
    int lit_cells = 0, cells = 0;
    for (int x = 5; x < 100; x += 10) {
      lit_cells += shown.PixelAt({x, 5}) == platform::Rgb(0xFF0000);
      cells += shown.PixelAt({x, 5}) != platform::kBlack;
    }
    EXPECT_EQ(lit_cells, c.lit) << c.rating;
    EXPECT_EQ(cells, c.shown) << c.rating;
  }
}

TEST(TransferRowTest, ProgressReadsInMegabytesAndFillsAtMostTheBar) {
  struct Case {
    std::uint64_t done, total;
    const char16_t* text;
    int fill;
  };
  const Case cases[] = {
      {1'572'864, 3'145'728, u"1.50/3.00MB", 139},
      {1'310'720, 5'242'880, u"1.25/5.00MB", 69},
      {0, 0, u"0.00/0.00MB", 0},
      {4096, 0, u"0.00/0.00MB", 0},
      {2'147'483'648, 4'294'967'296, u"2048.00/4096.00MB", 139},
      {6'000'000, 3'000'000, u"5.72/2.86MB", 279},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressText(c.done, c.total), c.text);
    EXPECT_EQ(FillWidth(c.done, c.total, CTransferItem::kBar.width()), c.fill)
        << platform::ToUtf8(c.text);
  }
}

TEST(MyUploadRowTest, TheStatusComesFromTheProcessingCodes) {
  struct Case {
    platform::OptionalText video_status, check;
    std::optional<std::u16string_view> status;
  };
  const Case cases[] = {
      {u"3", {}, u"转码处理中"}, {u"-22", u"0", u"节目时长超过限制"},
      {u"-4", {}, u"系统屏蔽"},  {u"0", {}, u"处理失败"},
      {u"-1", {}, u"处理失败"},  {u"abc", u"0", u"处理失败"},
      {{}, u"0", u"系统处理中"}, {{}, u"1", std::nullopt},
      {{}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    CMyUploadInfo upload;
    upload.video_status = c.video_status;
    upload.check = c.check;
    EXPECT_EQ(ProcessingStatus(upload), c.status) << OrEmpty(c.video_status).size();
  }
}

}  // namespace
}  // namespace vemla
