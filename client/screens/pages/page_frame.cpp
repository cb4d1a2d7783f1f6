#include "client/screens/pages/page_frame.h"

#include "client/ui/skin_files.h"

namespace vemla {
namespace {

int CreateFrameButton(CSkinPage& page, CSkinButton& button, int id, std::u16string_view normal,
                      std::u16string_view pressed) {
  button.Create(*page.host());
  button.SetCopyBackground(true);
  return InitSkinButton(button, id, SkinFile(normal), SkinFile(pressed));
}

}  // namespace

int CreateBackButton(CSkinPage& page, CSkinButton& button) {
  CreateFrameButton(page, button, CMD_BACK, u"BtnBackNormal.png", u"BtnBackSel.png");
  return 0;
}

int CreateSearchButton(CSkinPage& page, CSkinButton& button) {
  CreateFrameButton(page, button, CMD_SEARCH, u"BtnSearchNormal.png", u"BtnSearchSel.png");
  return 0;
}

void CFramedPage::CreateFrame(platform::Window& host) {
  CPage::Create(host);
  title_.Create(host);
  title_.SetFont(32, platform::Font::kHeavy);
  title_.SetFormat(CSkinLabel::kCentred);
  if (!parts_.title.empty()) title_.SetText(std::u16string(parts_.title));
  title_.SetTextColor(platform::kWhite);
  title_.SetOutlineColor(platform::kBlack);
  if (parts_.nav_bar) {
    FillPageNavBar(*this);
    AddPen(nav_bar());
  }
  if (parts_.back) {
    CreateBackButton(*this, back_);
    AddPen(back_);
  }
  if (parts_.search) {
    CreateSearchButton(*this, search_);
    AddPen(search_);
  }
}

void CFramedPage::Layout() {
  const Rect page = GetRect();
  title_.SetRect(page_frame::Title(page));
  back_.SetRect(page_frame::BackButton(page));
  search_.SetRect(page_frame::SearchButton(page));
  nav_bar().SetRect(page_frame::NavBar(page));
  LayoutContent(page);
}

void CFramedPage::DrawBackground(Canvas& canvas) {
  if (!parts_.content_panel) return CPage::DrawBackground(canvas);
  if (!composed_.IsCreated() && composed_.Create(GetRect().size()) == CMemCanvas::kCreated) {
    Canvas& composing = *composed_.canvas();
    if (background() && background()->IsCreated()) background()->CopyTo(composing, GetRect());
    composing.Draw(LoadPicture(SkinFile(u"VideoDetailBk.png")), page_frame::kContentPanel);
  }
  composed_.CopyTo(canvas, GetRect());
}

void CFramedPage::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  DrawBackground(canvas);
  DrawControls(canvas);
  title_.Draw(canvas);
  if (parts_.back) back_.Draw(canvas);
  if (parts_.search) search_.Draw(canvas);
  if (parts_.nav_bar) nav_bar().Draw(canvas);
}

}  // namespace vemla
