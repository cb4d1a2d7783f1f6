/*
 * A touch on another tab moves the Selected state to it, redraws the bar and tells the host;
 * SetCurrent only moves the state. Each tab paints its highlight from its own state, while
 * current_ decides which touch counts as a change, so the two have to move together.
 */
#include "client/ui/tab_bar.h"

#include "client/ui/ui_messages.h"

namespace vemla {

int CTabItem::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  text_ = text;
  return 0;
}

void CTabItem::Release() {
  text_.reset();
  CSkinCtrl::Release();
}

void CTabItem::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  const Rect area = GetRect().Inset(looks_.corner / 2, looks_.corner / 2);
  const bool current = GetState() == ElementState::Selected;
  if (current) {
    canvas.FillRounded(area, looks_.corner / 2, looks_.current_fill);
  } else {
    canvas.Fill(area, looks_.background);
  }
  canvas.DrawText(platform::OrEmpty(text_), area,
                  {looks_.font,
                   current ? looks_.current_text : looks_.text,
                   {platform::Align::Center, platform::VerticalAlign::Middle}});
}

int CTabBar::SetFont(int height, int weight) {
  looks_.font = {.height = height, .weight = weight};
  return 0;
}

int CTabBar::AddTab(const platform::OptionalText& text, int id) {
  if (!text) return -1;
  // The tab copies looks_ here, so a font set on the bar later doesn't reach it.
  auto tab = std::make_unique<CTabItem>(looks_);
  if (host()) tab->Create(*host());
  tab->SetText(text);
  tab->SetId(id);
  tabs_.push_back(std::move(tab));
  return 0;
}

void CTabBar::SetCurrent(int index) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  current_ = index;
  for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
    tabs_[i]->SetState(i == index ? ElementState::Selected : ElementState::Normal);
  }
}

CTabItem* CTabBar::GetCurrentItem() {
  return current_ >= 0 && current_ < static_cast<int>(tabs_.size()) ? tabs_[current_].get()
                                                                    : nullptr;
}

void CTabBar::RemoveTabs() {
  for (auto& tab : tabs_) tab->Release();
  tabs_.clear();
}

void CTabBar::Release() {
  RemoveTabs();
  looks_.font = {};
  CSkinCtrl::Release();
}

void CTabBar::OnPenDown(const PenEvent& pen) {
  for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) {
    if (!tabs_[i]->HitTest(pen.point)) continue;
    if (i == current_) return;
    // current_ must still name the old tab here, or its highlight would stay.
    if (CTabItem* old = GetCurrentItem()) old->SetState(ElementState::Normal);
    tabs_[i]->SetState(ElementState::Selected);
    Redraw();
    // Set before Send, so that a host which asks for the current tab while it handles the message
    // gets the new one.
    current_ = i;
    Send(WM_TAB_CHANGED, tabs_[i]->GetId());
    return;
  }
}

void CTabBar::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  // Shows in the margin that each tab leaves, 5 pixels for a corner of 10, and in the remainder to
  // the right of the last tab.
  canvas.Fill(GetRect(), looks_.background);
  for (auto& tab : tabs_) tab->Draw(canvas);
}

void CTabBar::Layout() {
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    tabs_[i]->SetRect(EqualShare(GetRect(), i, tabs_.size()));
  }
}

}  // namespace vemla
