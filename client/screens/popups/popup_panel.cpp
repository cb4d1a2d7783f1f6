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
  pen_.Add(corner_);
  CreateContent(host);
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CPopupPanel::Layout() {
  const Rect frame = GetRect().Centered(frame_.GetImageSize());
  frame_.SetRect(frame);
  constexpr int kHalf = kCornerButton / 2;
  corner_.SetRect({frame.right - kHalf, frame.top - kHalf, frame.right + kHalf, frame.top + kHalf});
  LayoutContent(frame);
}

void CPopupPanel::DrawBackdrop(Canvas& canvas) const {
  if (backdrop() && backdrop()->IsCreated()) {
    backdrop()->CopyTo(canvas, backdrop()->GetRect(), GetRect());
  } else {
    canvas.Fill(GetRect(), platform::kBlack);
  }
}

void CPopupPanel::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  DrawBackdrop(canvas);
  DrawFrame(canvas);
  DrawContent(canvas);
}

void CPopupPanel::DrawComposed(Canvas& canvas, CMemCanvas& composed,
                               const std::function<void(const CMemCanvas*)>& lend) {
  if (!IsVisible()) return;
  if (!composed.IsCreated()) composed.Create(GetRect().size());
  if (Canvas* composing = composed.canvas()) {
    DrawBackdrop(*composing);
    DrawFrame(*composing);
    lend(&composed);
    composed.CopyTo(canvas, GetRect());
  } else {
    DrawBackdrop(canvas);
    DrawFrame(canvas);
  }
  DrawContent(canvas);
}

}  // namespace vemla
