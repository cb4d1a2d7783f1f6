/*
 * Builds, places and paints what popup panels have in common, and calls the derived panel's
 * CreateContent and LayoutContent for the rest. Create comes first, then Layout with the host's
 * rectangle, then Draw. When a control has asked for it through ComposeUnder, backdrop, frame and
 * corner button are first painted into composed_, which is lent to that control and copied to the
 * screen.
 */
#include "client/screens/popups/popup_panel.h"

#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

/// The corner button is a square of this size centred on the frame's top-right corner.
constexpr int kCornerButton = 62;

}  // namespace

void CreatePanelButton(CSkinButton& button, platform::Window& host, int id,
                       ButtonPictures pictures) {
  button.Create(host);
  button.SetCopyBackground(true);
  InitSkinButton(button, id, SkinFile(pictures.normal), SkinFile(pictures.pressed));
}

void CreatePanelTitle(CCaption& title, platform::Window& host, const platform::OptionalText& text) {
  title.Create(host);
  title.SetFont(24, platform::Font::kHeavy);
  title.SetFormat(CSkinLabel::kCentred);
  title.SetText(text);
  title.SetTextColor(platform::kWhite);
  title.SetOutlineColor(platform::kBlack);
}

CPopupPanel::CPopupPanel(std::u16string_view frame_picture, int corner_id, ButtonPictures corner)
    : frame_picture_(frame_picture), corner_id_(corner_id), corner_pictures_(corner) {}

int CPopupPanel::Create(platform::Window& host) {
  CSkinPopup::Create(host);
  frame_.Create(host);
  frame_.SetCopyBackground(true);
  frame_.SetImage(SkinFile(frame_picture_));
  CreatePanelButton(corner_, host, corner_id_, corner_pictures_);
  // Added before the panel's own controls, so the corner button is offered the pen ahead of them.
  pen_.Add(corner_);
  CreateContent(host);
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CPopupPanel::Layout() {
  const Rect frame = GetRect().Centered(frame_.GetImageSize());
  frame_.SetRect(frame);
  constexpr int kHalf = kCornerButton / 2;
  // With the frame's right edge at 400 and its top at 100, the button spans 369 to 431 across and
  // 69 to 131 down.
  corner_.SetRect({frame.right - kHalf, frame.top - kHalf, frame.right + kHalf, frame.top + kHalf});
  LayoutContent(frame);
  // The picture has the size of the previous rectangle; Draw makes a new one to fit.
  composed_.Free();
}

void CPopupPanel::Release() {
  // The borrower has to let go of the picture before it is freed, or it would keep a pointer to
  // freed pixels.
  if (lend_) lend_(nullptr);
  composed_.Free();
  CSkinPopup::Release();
}

void CPopupPanel::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  // Where the composed picture can't be made, everything goes straight onto the target.
  Canvas* target = &canvas;
  if (lend_) {
    if (!composed_.IsCreated()) composed_.Create(GetRect().size());
    if (composed_.canvas()) target = composed_.canvas();
  }
  if (backdrop() && backdrop()->IsCreated()) {
    backdrop()->CopyTo(*target, backdrop()->GetRect(), GetRect());
  } else {
    target->Fill(GetRect(), platform::kBlack);
  }
  frame_.Draw(*target);
  corner_.Draw(*target);
  if (target != &canvas) {
    lend_(&composed_);
    composed_.CopyTo(canvas, GetRect());
  }
  // Drawn on the canvas itself, never into composed_, so the lent picture holds only what lies
  // beneath the controls.
  drawn_.Draw(canvas);
}

}  // namespace vemla
