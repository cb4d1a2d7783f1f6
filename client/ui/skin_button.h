// A push button drawn from a picture per state. A tap posts WM_SKIN_COMMAND with the button's id.
// Buttons draw no text: their pictures carry it.
#pragma once

#include <string_view>

#include "client/ui/fitted_picture.h"
#include "client/ui/pressable.h"

namespace vemla {

class CSkinButton : public CPressable {
 public:
  CSkinButton() : CPressable(Feedback::Pressed) {}

  // 0, or -1 when the picture can't be loaded, which leaves that look empty.
  int SetNormalImage(std::u16string_view path);
  int SetPressedImage(std::u16string_view path);
  /// Without one, a disabled button shows its normal picture.
  int SetDisabledImage(std::u16string_view path);
  /// Whether the pictures are drawn over what lies beneath the button, rather than over black.
  void SetCopyBackground(bool copy) { copy_background_ = copy; }
  /// Of the normal picture.
  Size GetImageSize() const { return normal_.size(); }

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  void OnTapped() override;

  FittedPicture normal_;
  FittedPicture pressed_;
  FittedPicture disabled_;
  bool copy_background_ = false;
};

/// Loads the three pictures, of which the disabled one may be missing, and sets the id. A button
/// whose pictures are missing is not seen, but it still answers the pen.
int InitSkinButton(CSkinButton& button, int id, std::u16string_view normal_path,
                   std::u16string_view pressed_path, std::u16string_view disabled_path = {});

}  // namespace vemla
