// The simplest drawn elements: a picture from the skin or from memory, a box of one colour, and
// the verification picture that asks for a new one when it is tapped.
#pragma once

#include <string_view>

#include "client/ui/fitted_picture.h"
#include "client/ui/pressable.h"
#include "client/ui/skin_ctrl.h"
#include "platform/core/bytes.h"

namespace vemla {

/// A picture that fills its rectangle: a page's picture, a popup's frame, the user's photo.
class CSkinImage : public CSkinCtrl {
 public:
  /// 0, or -1 when the picture can't be loaded. A picture that comes after the first one is drawn
  /// over it, as the user's photo arrives over the default one.
  int SetImage(std::u16string_view path);
  /// Bytes from the network, decoded no larger than the size at which the control shows them.
  int SetImageFromBuffer(platform::ByteView bytes, Size shown);
  /// Of the last picture loaded.
  Size GetImageSize() const { return size_; }
  /// Whether the picture is drawn over what lies beneath it, rather than over black.
  void SetCopyBackground(bool copy) { copy_background_ = copy; }

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  int Take(platform::Image picture);

  FittedPicture shown_;
  bool copy_background_ = false;
  Size size_;
};

class CColorBox : public CSkinCtrl {
 public:
  void SetColor(Color color) { color_ = color; }
  void Draw(Canvas& canvas) override;

 private:
  Color color_ = platform::kBlack;
};

/// A picture decoded from memory, on white. A tap blanks it and sends WM_AUTHCODE_TAP, and the
/// page hands over the next one.
class CBufferPicture : public CPressable {
 public:
  CBufferPicture() : CPressable(Feedback::None) {}

  /// 0; -1 for no bytes, which change nothing, or for bytes that are no picture. These leave the
  /// box white: the code that it showed has been replaced by the service, and is of no use.
  int SetImageData(platform::ByteView bytes);

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  /// Blanks the picture, whether the pen was lifted inside or not.
  void OnDisarmed() override;
  void OnTapped() override;

  FittedPicture picture_;
};

}  // namespace vemla
