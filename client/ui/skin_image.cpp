/*
 * Paints pictures and plain colours into an element's rectangle, over black or white where the
 * element asks for it. File and memory pictures of CSkinImage both pass through Take, which layers
 * a new picture over the one already shown.
 */
#include "client/ui/skin_image.h"

#include <utility>

#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {

int CSkinImage::SetImage(std::u16string_view path) { return Take(LoadPicture(path)); }

int CSkinImage::SetImageFromBuffer(platform::ByteView bytes, Size shown) {
  return Take(platform::Image::Decode(bytes, shown));
}

int CSkinImage::Take(platform::Image picture) {
  // A failed load keeps the old picture and its size.
  if (!picture) return -1;
  // Taken before the layers are composed, so a 200 by 200 photo in a 48 by 48 box still reports
  // 200 by 200.
  size_ = picture.size();
  if (shown_ && !GetRect().empty()) {
    // Composed once over the old one, so that its transparent parts still show it.
    Canvas layers(GetRect().size());
    shown_.Draw(layers, Rect::At({}, GetRect().size()));
    layers.Draw(picture, Rect::At({}, GetRect().size()));
    picture = layers.ToImage();
  }
  shown_ = FittedPicture(std::move(picture));
  return 0;
}

void CSkinImage::Release() {
  shown_ = {};
  copy_background_ = false;
  size_ = {};
  CSkinCtrl::Release();
}

void CSkinImage::Draw(Canvas& canvas) {
  if (!IsVisible() || !shown_) return;
  if (!copy_background_) canvas.Fill(GetRect(), platform::kBlack);
  shown_.Draw(canvas, GetRect());
}

void CColorBox::Draw(Canvas& canvas) {
  if (IsVisible()) canvas.Fill(GetRect(), color_);
}

int CBufferPicture::SetImageData(platform::ByteView bytes) {
  if (bytes.empty()) return -1;
  // Uses the current rectangle's size, so the rectangle should be set before the bytes arrive.
  picture_ = FittedPicture(bytes, GetRect().size());
  return picture_ ? 0 : -1;
}

void CBufferPicture::Release() {
  picture_ = {};
  CPressable::Release();
}

void CBufferPicture::OnDisarmed() {
  picture_ = {};
  Redraw();
}

// The handler may destroy this element, so nothing may follow the send.
void CBufferPicture::OnTapped() { Send(WM_AUTHCODE_TAP); }

void CBufferPicture::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  canvas.Fill(GetRect(), platform::kWhite);
  picture_.Draw(canvas, GetRect());
}

}  // namespace vemla
