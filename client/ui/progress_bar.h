// The progress of the upgrade download: a background picture, a fill picture cut to the progress,
// and "done/totalMB" over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/ui/fitted_picture.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {

/// "1.50/3.00MB": the bytes done and in all, in megabytes of 1,048,576 bytes.
std::u16string ProgressText(std::uint64_t done, std::uint64_t total);
/// How much of a bar that many pixels wide the bytes done fill: none while the total is unknown,
/// and never more than the bar, whatever a server reports.
int FillWidth(std::uint64_t done, std::uint64_t total, int bar_width);

class CProgressBar : public CSkinCtrl {
 public:
  // -1 when the picture can't be loaded, which keeps the old one; else 0.
  int SetBkImage(std::u16string_view path);
  int SetFillImage(std::u16string_view path);
  int SetFont(int height, int weight);
  /// Bytes. Nothing is drawn.
  void SetTotal(std::uint32_t total) { total_ = total; }
  /// Bytes; redraws. The fill keeps its width while the total is 0.
  void SetPos(std::uint32_t current);
  int GetFillWidth() const { return fill_width_; }

  /// Frees the pictures and the font; the amounts and the place stay.
  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  FittedPicture background_;
  platform::Image fill_;
  platform::Font font_;
  std::uint32_t total_ = 0;
  std::uint32_t current_ = 0;
  int fill_width_ = 0;
};

}  // namespace vemla
