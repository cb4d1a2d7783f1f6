// Checks the built pictures against the ways in which the toolkit draws them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>

namespace {

// An empty match fails here, so a mistyped pattern can't let a loop over the files pass without
// checking one.
QStringList Files(const QStringList& patterns) {
  const QStringList files = QDir(SKIN_FOLDER).entryList(patterns, QDir::Files);
  EXPECT_FALSE(files.isEmpty());
  return files;
}

QImage Load(const QString& file) { return QImage(QDir(SKIN_FOLDER).filePath(file)); }

// Row by row from the top left, so the lists of two pictures of equal size match pixel by pixel.
std::vector<int> Opacities(const QImage& image) {
  std::vector<int> opacities;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) opacities.push_back(qAlpha(image.pixel(x, y)));
  }
  return opacities;
}

double Luminance(const QColor& color) {
  const auto linear = [](double value) { return std::pow((value + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
         0.0722 * linear(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  // The braces make minmax return copies; given two plain temporaries it would return references
  // that dangle. Sorting them makes the order of the two colours irrelevant.
  const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
  return (light + 0.05) / (dark + 0.05);
}

TEST(Skin, NoPictureIsBlank) {
  for (const QString& file : Files({"*"})) {
    // A picture that can't be loaded has no pixels, so it fails here too.
    EXPECT_TRUE(std::ranges::any_of(Opacities(Load(file)), [](int alpha) { return alpha > 127; }))
        << file.toStdString();
  }
}

TEST(Skin, APressedLookDiffersFromTheNormalOneAndCoversIt) {
  for (const QString& file : Files({"*Normal*"})) {
    if (file == "NormalBk.png") continue;
    SCOPED_TRACE(file.toStdString());
    const QImage normal = Load(file);
    // "VideoItemNormalBk.png", for example, is compared with "VideoItemSelBk.png".
    const QImage pressed = Load(QString(file).replace("Normal", "Sel"));
    ASSERT_EQ(pressed.size(), normal.size());
    EXPECT_NE(pressed, normal);
    // Each pressed pixel must be at least as opaque as the normal one: 200 against 180 passes, 90
    // against 100 fails.
    EXPECT_TRUE(std::ranges::equal(Opacities(pressed), Opacities(normal), std::greater_equal()));
  }
}

TEST(Skin, PicturesThatAreCopiedWithoutBlendingAreOpaque) {
  for (const QString& file : Files({"NormalBk.png", "SigninBk.png", "NavgationBk.png",
                                    "PlaybarBk.png", "*Item*Bk.png", "*Progress*", "*Default*"})) {
    // all_of holds for no pixels at all, so an unreadable picture is left for NoPictureIsBlank to
    // catch.
    EXPECT_TRUE(std::ranges::all_of(Opacities(Load(file)), [](int alpha) { return alpha == 255; }))
        << file.toStdString();
  }
}

TEST(Skin, TheControlsFaintestTextIsLegibleOnItsPicture) {
  constexpr double kLegible = 4.5;
  constexpr struct {
    const char* file;
    QRgb text;
  } kCases[] = {
      {"VideoItemNormalBk.png", 0x969696}, {"VideoItemSelBk.png", 0x373737},
      {"VideoDetailBk.png", 0x969696},     {"FinderBk.png", 0xC8C8C8},
      {"SearchTitleBk.png", 0xFFFFFF},     {"PlaybarBk.png", 0xFFFFFF},
      {"UpgradeProgressBk.png", 0x000000}, {"UpgradeProgressFill.png", 0x000000},
  };
  for (const auto& [file, text] : kCases) {
    const QImage image = Load(file);
    ASSERT_FALSE(image.isNull()) << file;
    // Only the centre pixel is compared, and it stands for the whole picture.
    EXPECT_GE(Contrast(image.pixelColor(image.rect().center()), text), kLegible) << file;
  }
}

}  // namespace
