// The popup frames decide where the popups place their buttons and texts: the frames must hold
// those places, evenly, and the longest titles.

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

namespace {

constexpr int kButton = 87;
constexpr int kTitleHeight = 46;  // from the frame's top to the buttons' area

QSize FrameSize(const char* file) { return QImage(QDir(SKIN_FOLDER).filePath(file)).size(); }

TEST(PopupFrames, RowsOfButtonsSitEvenlyBelowTheTitle) {
  const QSize frame = FrameSize("FinderBk.png");
  ASSERT_TRUE(frame.isValid());
  // Lefts of the rows of two (and the upload menu's, a pixel to the left) and of the row of four.
  for (const auto& lefts :
       {std::vector{72, 231}, std::vector{71, 230}, std::vector{8, 103, 198, 293}}) {
    const int right_margin = frame.width() - (lefts.back() + kButton);
    EXPECT_LE(std::abs(right_margin - lefts.front()), 1) << lefts.size() << " buttons";
  }
  const int top = (frame.height() - 133) / 2 + kTitleHeight;
  EXPECT_GE(top, kTitleHeight + 8);
  EXPECT_LE(top + kButton, frame.height() - 8);
}

TEST(PopupFrames, TheLargeFrameHoldsAGridAndADescription) {
  const QSize frame = FrameSize("FinderBkL.png");
  ASSERT_TRUE(frame.isValid());
  EXPECT_GE((frame.height() - 220) / 3, 16) << "rows of the options grid";
  EXPECT_GE((frame.width() - 261) / 4, 16) << "columns of the options grid";
  EXPECT_EQ(frame.width(), FrameSize("FinderBk.png").width()) << "the popups' buttons line up";
  // The upgrade popup's description lies between the title and its buttons.
  EXPECT_GE(frame.height() - 139 - 72, 5 * 22) << "five lines of its text";
}

TEST(PopupFrames, TheLongestTitlesFit) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 0;
  const QGuiApplication application(argc, nullptr);
  // The titles' face and weight, at a size above their glyphs', which leaves room.
  QFont font(QStringList{"宋体", "Noto Sans CJK SC", "WenQuanYi Micro Hei"});
  font.setPixelSize(24);
  font.setWeight(QFont::Black);
  const QFontMetrics metrics(font);
  for (const char* title :
       {"正在下载更新软件，是否取消？", "请选择您要完成的操作", "您确定要退出栗舟？"}) {
    EXPECT_LE(metrics.horizontalAdvance(QString::fromUtf8(title)),
              FrameSize("FinderBk.png").width() - 20)
        << title;
  }
}

}  // namespace
