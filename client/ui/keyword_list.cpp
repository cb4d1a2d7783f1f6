/*
 * Keeps a title and the keywords added after it, and passes the paint and the pen on to the
 * keywords. SetUnderlineFont comes before AddItem, because an item takes its font when it is
 * added, while Layout measures with the current one. Adding or removing items places nothing:
 * Layout sets the rectangles. A tap comes back through OnTapped, which sends the keyword's text.
 */
#include "client/ui/keyword_list.h"

#include <algorithm>

#include "client/ui/ui_messages.h"

namespace vemla {

void CKeywordItem::OnTapped() {
  Send(WM_KEYWORD_CHOSEN, 0, std::make_shared<std::u16string>(platform::OrEmpty(GetText())));
}

int CKeywordList::SetFont(int height, int weight) {
  title_font_ = {.height = height, .weight = weight};
  return 0;
}

int CKeywordList::SetUnderlineFont(int height, int weight) {
  keyword_font_ = {.height = height, .weight = weight, .underlined = true};
  return 0;
}

int CKeywordList::SetTitle(const platform::OptionalText& title) {
  if (!title) return -1;
  title_ = title;
  return 0;
}

int CKeywordList::AddItem(const platform::OptionalText& keyword) {
  if (!keyword) return -1;
  auto item = std::make_unique<CKeywordItem>();
  if (host()) item->Create(*host());
  item->SetFont(keyword_font_);
  item->SetText(keyword);
  item->SetBkColor(kBackground);
  items_.push_back(std::move(item));
  return 0;
}

void CKeywordList::RemoveAll() {
  for (auto& item : items_) item->Release();
  items_.clear();
}

void CKeywordList::Release() {
  RemoveAll();
  title_font_ = {};
  // The underline stays, as in a new list.
  keyword_font_ = {.underlined = true};
  title_.reset();
}

void CKeywordList::Layout() {
  const Rect& list = GetRect();
  title_rect_ = {list.left + kGap, list.top, list.left + kGap + kTitleWidth, list.bottom};
  // With the list's left at 0 the title spans 10 to 135 and the first keyword starts at 145; if
  // that is 60 wide, the next starts at 215.
  int x = title_rect_.right + kGap;
  for (auto& item : items_) {
    const int width =
        std::min(keyword_font_.Width(platform::OrEmpty(item->GetText())), kMaxKeywordWidth);
    item->SetRect({x, list.top, x + width, list.bottom});
    x += width + kGap;
  }
}

void CKeywordList::Draw(Canvas& canvas) {
  const Canvas::Scope inside(canvas, GetRect());
  canvas.Fill(GetRect(), kBackground);
  canvas.DrawText(
      platform::OrEmpty(title_), title_rect_,
      {title_font_, platform::kWhite, {platform::Align::Right, platform::VerticalAlign::Middle}});
  for (auto& item : items_) item->Draw(canvas);
}

void CKeywordList::OnPenDown(const PenEvent& pen) {
  const auto hit =
      std::ranges::find_if(items_, [&](auto& item) { return item->HitTest(pen.point); });
  if (hit != items_.end()) (*hit)->OnPenDown(pen);
}

// Not hit-tested, since the pen may be lifted away from the keyword it came down on.
void CKeywordList::OnPenUp(const PenEvent& pen) {
  // A keyword's message may refill the list, or end the page.
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->OnPenUp(pen);
}

}  // namespace vemla
