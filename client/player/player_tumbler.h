// The player's slider, used for seeking and for the volume: a track, orange left of the thumb and
// white right of it, and a thumb that follows the pen. It tells its host when the pen goes down on
// it and when it comes up, with the position.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/ui/fitted_picture.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {

class CPlayerTumbler : public CSkinCtrl {
 public:
  enum Id { kSeek = 0, kVolume = 1 };
  static constexpr Color kPlayedColor = ColorRef(0x000273FF);
  static constexpr Color kRestColor = ColorRef(0x00FFFFFF);
  static constexpr std::uint32_t kDefaultRange = 100;

  // 0, or -1 when the picture can't be loaded. The normal thumb gives the thumb's size.
  int SetNormalImage(std::u16string_view path);
  int SetSelImage(std::u16string_view path);

  /// Held within the range.
  void SetPos(std::uint32_t value) { position_ = value > range_ ? range_ : value; }
  std::uint32_t GetPos() const { return position_; }
  void SetRange(std::uint32_t value) { range_ = value; }
  std::uint32_t GetRange() const { return range_; }

  void Release() override;
  /// Nothing while disabled. The host passes every move and pen up on, wherever the pen is.
  void OnPenDown(const PenEvent& pen) override;
  void OnPenMove(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;

 private:
  /// Where the pen's column falls on the range, held within it.
  std::uint32_t PositionAt(int x) const;
  /// Sent, as the slider's last act: the id and the position.
  void Tell(platform::MessageId id) const;

  FittedPicture normal_;
  FittedPicture selected_;
  std::uint32_t position_ = 0;
  std::uint32_t range_ = kDefaultRange;
  bool pressed_ = false;
};

}  // namespace vemla
