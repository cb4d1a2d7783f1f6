#include "client/ui/nav_bar.h"

#include "client/ui/skin_files.h"
#include "client/ui/skin_page.h"
#include "client/ui/ui_messages.h"
#include "platform/core/format.h"

namespace vemla {

constexpr int kTabCount = 5;

int CNavItem::Load(platform::Image& slot, std::u16string_view path) {
  slot = {};
  if (!host() || !HasBar()) return -1;
  return LoadInto(slot, path);
}

int CNavItem::SetNormalImage(std::u16string_view path) { return Load(normal_, path); }
int CNavItem::SetSelectedImage(std::u16string_view path) { return Load(selected_, path); }

void CNavItem::Release() {
  bar_ = nullptr;
  normal_ = {};
  selected_ = {};
  CPressable::Release();
}

void CNavItem::OnTapped() { Send(WM_NAV_TAB, GetId()); }

void CNavItem::Draw(Canvas& canvas) {
  if (!IsVisible() || !HasBar()) return;
  const platform::Image& picture = GetState() == ElementState::Selected ? selected_ : normal_;
  if (!picture) return;
  canvas.Draw(*bar_, GetRect());
  canvas.Draw(picture, GetRect().Centered(picture.size()).origin());
}

int CNavBar::SetBkImage(std::u16string_view path) {
  if (!host()) return -1;
  background_ = LoadPicture(path);
  return background_ ? 0 : -1;
}

int CNavBar::AddItem(std::u16string_view normal_path, std::u16string_view selected_path, int tab) {
  auto item = std::make_unique<CNavItem>();
  if (host()) item->Create(*host());
  item->SetBarPicture(&background_);
  item->SetNormalImage(normal_path);
  item->SetSelectedImage(selected_path);
  item->SetState(ElementState::Normal);
  item->SetId(tab);
  items_.push_back(std::move(item));
  return 0;
}

void CNavBar::RemoveItems() {
  for (auto& item : items_) item->Release();
  items_.clear();
}

void CNavBar::Release() {
  RemoveItems();
  background_ = {};
  CSkinCtrl::Release();
}

void CNavBar::OnPenDown(const PenEvent& pen) {
  for (auto& item : items_) {
    if (item->HitTest(pen.point)) item->OnPenDown(pen);
  }
}

void CNavBar::OnPenUp(const PenEvent& pen) {
  // A tab's message may destroy the bar, so the loop looks at the bar's state afresh each time.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->OnPenUp(pen);
}

void CNavBar::Draw(Canvas& canvas) {
  for (auto& item : items_) item->Draw(canvas);
}

void CNavBar::Layout() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i]->SetRect(EqualShare(GetRect(), i, items_.size()));
  }
}

int FillPageNavBar(CSkinPage& page) {
  CNavBar& bar = page.nav_bar();
  if (page.host()) bar.Create(*page.host());
  bar.SetBkImage(SkinFile(u"NavgationBk.png"));
  for (int tab = 0; tab < kTabCount; ++tab) {
    bar.AddItem(SkinFile(platform::Format(u"NavItemNormal_%d.png", tab)),
                SkinFile(platform::Format(u"NavItemSel_%d.png", tab)), tab);
  }
  return 0;
}

}  // namespace vemla
