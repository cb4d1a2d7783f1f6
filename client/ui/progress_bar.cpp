#include "client/ui/progress_bar.h"

#include <algorithm>

#include "client/ui/skin_files.h"
#include "platform/core/format.h"

namespace vemla {
namespace {

constexpr double kMegabyte = 1048576;

int Keep(platform::Image picture, platform::Image& slot) {
  if (!picture) return -1;
  slot = std::move(picture);
  return 0;
}

}  // namespace

std::u16string ProgressText(std::uint64_t done, std::uint64_t total) {
  return platform::Format(u"%.2f/%.2fMB", static_cast<double>(done) / kMegabyte,
                          static_cast<double>(total) / kMegabyte);
}

int FillWidth(std::uint64_t done, std::uint64_t total, int bar_width) {
  if (total == 0) return 0;
  const double share = static_cast<double>(done) / static_cast<double>(total);
  return static_cast<int>(std::min(share, 1.0) * bar_width);
}

int CProgressBar::SetBkImage(std::u16string_view path) {
  platform::Image picture;
  const int result = Keep(LoadPicture(path), picture);
  if (result == 0) background_ = FittedPicture(std::move(picture));
  return result;
}

int CProgressBar::SetFillImage(std::u16string_view path) { return Keep(LoadPicture(path), fill_); }

int CProgressBar::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

void CProgressBar::SetPos(std::uint32_t current) {
  current_ = current;
  if (total_ != 0) fill_width_ = FillWidth(current_, total_, GetRect().width());
  Redraw();
}

void CProgressBar::Release() {
  background_ = {};
  fill_ = {};
  font_ = {};
}

void CProgressBar::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty()) return;
  const Rect& bar = GetRect();
  background_.Draw(canvas, bar);
  if (fill_width_ > 0 && fill_width_ <= bar.width()) {
    const int top = bar.top + (background_.size().height - fill_.size().height) / 2;
    canvas.Draw(fill_, Rect::At({bar.left, top}, {fill_width_, fill_.size().height}));
  }
  canvas.DrawText(
      ProgressText(current_, total_), bar,
      {font_, platform::kBlack, {platform::Align::Center, platform::VerticalAlign::Middle}});
}

}  // namespace vemla
