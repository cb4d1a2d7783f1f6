/*
 * Maps the pen's column to a value between 0 and the range, and draws track and thumb from that
 * value. A pen down starts the drag and sends a message, moves change position and picture
 * silently, and the pen up sends the position of the last move without reading its own point.
 */
#include "client/player/player_tumbler.h"

#include "client/player/player_messages.h"
#include "client/ui/skin_files.h"

namespace vemla {

int CPlayerTumbler::SetNormalImage(std::u16string_view path) { return LoadInto(normal_, path); }
int CPlayerTumbler::SetSelImage(std::u16string_view path) { return LoadInto(selected_, path); }

void CPlayerTumbler::Release() {
  normal_ = selected_ = {};
  range_ = kDefaultRange;
  position_ = 0;
  pressed_ = false;
  CSkinCtrl::Release();
}

std::uint32_t CPlayerTumbler::PositionAt(int x) const {
  const Rect& rect = GetRect();
  if (x > rect.right) return range_;
  if (x < rect.left || rect.width() <= 0) return 0;
  // With the left edge at 100, a width of 200 and a range of 100, x = 150 gives 25. The product is
  // 64-bit, so a large range can't overflow.
  return static_cast<std::uint32_t>(std::uint64_t(x - rect.left) * range_ / rect.width());
}

void CPlayerTumbler::Tell(platform::MessageId id) const {
  if (host()) host()->mailbox().Send({id, GetId(), static_cast<int>(position_)});
}

void CPlayerTumbler::OnPenDown(const PenEvent& pen) {
  if (IsDisabled()) return;
  pressed_ = true;
  position_ = PositionAt(pen.point.x);
  Redraw();
  Tell(WM_TUMBLER_PRESSED);
}

void CPlayerTumbler::OnPenMove(const PenEvent& pen) {
  if (IsDisabled() || !pressed_) return;
  position_ = PositionAt(pen.point.x);
  Redraw();
}

void CPlayerTumbler::OnPenUp(const PenEvent&) {
  if (IsDisabled() || !pressed_) return;
  pressed_ = false;
  Tell(WM_TUMBLER_RELEASED);
}

void CPlayerTumbler::Draw(Canvas& canvas) {
  const Rect& rect = GetRect();
  if (!IsVisible() || rect.empty()) return;
  // Drawn over the bar's background, which the host has painted beneath.
  const int width = rect.width();
  const int height = rect.height();
  const Size thumb = normal_.size();
  const int half = thumb.height / 2;
  // For a height of 40 and a thumb 20 high, the track runs from 20 to 25 and the thumb starts at
  // 13.
  const int bottom = (height - half) / 2 + half;
  const int quarter = half / 2;
  const int top = bottom - quarter;
  // The thumb travels the width less its own: width 200, thumb 20 and position 50 of 100 give 90.
  // A zero range puts it at the right end.
  const int played =
      range_ != 0
          ? static_cast<int>(std::uint64_t(std::max(width - thumb.width, 0)) * position_ / range_)
          : width - thumb.width;
  const Point origin = rect.origin();
  canvas.Fill(Rect{thumb.width / 2, top, thumb.width / 2 + played, bottom}.Moved(origin),
              kPlayedColor);
  canvas.Fill(Rect{thumb.width / 2 + played, top, width - thumb.width / 2, bottom}.Moved(origin),
              kRestColor);
  const FittedPicture& picture = GetState() == ElementState::Selected ? selected_ : normal_;
  if (!picture) return;
  const int thumb_top = top + (quarter - thumb.height) / 2;
  picture.Draw(canvas, Rect::At({played, thumb_top}, thumb).Moved(origin));
}

}  // namespace vemla
