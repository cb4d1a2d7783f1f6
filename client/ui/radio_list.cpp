#include "client/ui/radio_list.h"

#include "client/ui/skin_files.h"

namespace vemla {
namespace {

constexpr int kLabelGap = 5;

}  // namespace

CRadioItem::CRadioItem(const platform::Image& check, const platform::Image& uncheck,
                       const platform::Font& font, std::u16string text)
    : check_(check), uncheck_(uncheck), font_(font), text_(std::move(text)) {}

void CRadioItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Redraw();
}

void CRadioItem::Release() {
  check_ = uncheck_ = {};
  text_.clear();
  color_ = platform::kBlack;
  mark_ = label_ = {};
  CSkinCtrl::Release();
}

void CRadioItem::Layout() {
  const Rect& area = GetRect();
  const Size mark = check_.size();
  mark_ = Rect::At({area.left, area.top + (area.height() - mark.height) / 2}, mark);
  label_ = {area.left + mark.width + kLabelGap, area.top, area.right, area.bottom};
}

void CRadioItem::Draw(Canvas& canvas) {
  if (!IsVisible() || GetRect().empty()) return;
  canvas.Draw(checked_ ? check_ : uncheck_, mark_);
  canvas.DrawText(text_, label_,
                  {font_, color_, {platform::Align::Left, platform::VerticalAlign::Middle}});
}

int CRadioList::SetCheckImage(std::u16string_view path) { return LoadInto(check_, path); }
int CRadioList::SetUncheckImage(std::u16string_view path) { return LoadInto(uncheck_, path); }

int CRadioList::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

int CRadioList::AddItem(const platform::OptionalText& text) {
  if (!text) return -1;
  auto item = std::make_unique<CRadioItem>(check_, uncheck_, font_, *text);
  if (host()) item->Create(*host());
  item->SetId(static_cast<int>(items_.size()));
  items_.push_back(std::move(item));
  return 0;
}

int CRadioList::GetContentHeight() const {
  const int count = static_cast<int>(items_.size());
  return (count + kColumns - 1) / kColumns * row_height_;
}

void CRadioList::RemoveItems() {
  scroller_.StopFling();
  for (auto& item : items_) item->Release();
  items_.clear();
}

void CRadioList::Release() {
  RemoveItems();
  check_ = uncheck_ = {};
  font_ = {};
  selected_ = -1;
  background_ = nullptr;
  CScrollingCtrl::Release();
}

void CRadioList::Layout() {
  const Rect& area = GetRect();
  if (area.height() < 1) return;
  scroller_.SetExtents(GetContentHeight(), area.height());
  PlaceScrollBar();

  const int top = area.top - scroller_.offset();
  const int column_width = area.width() / kColumns;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const int row = static_cast<int>(i) / kColumns;
    const int column = static_cast<int>(i) % kColumns;
    items_[i]->SetRect(Rect::At({area.left + column * column_width, top + row * row_height_},
                                {column_width, row_height_}));
  }
}

void CRadioList::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  const Rect& area = GetRect();
  if (background_ && background_->IsCreated()) {
    background_->CopyTo(canvas, area);
  } else {
    canvas.Fill(area, platform::kBlack);
  }
  for (auto& item : items_) {
    const Rect& place = item->GetRect();
    if (place.bottom > area.top && place.top < area.bottom) item->Draw(canvas);
  }
  scroll_bar_.Draw(canvas);
}

void CRadioList::OnPenDown(const PenEvent& pen) {
  if (!IsDisabled() && StopMotion()) scroller_.Press(pen);
}

void CRadioList::OnPenUp(const PenEvent& pen) {
  if (IsDisabled()) return;
  const bool was_pressed = scroller_.pressed();
  const bool flung = scroller_.Lift(pen) == KineticScroller::Release::Fling;
  // A gesture that the scroller has ended by flinging chooses nothing.
  const bool may_choose = !flung && !(scroller_.scrollable() && !was_pressed);
  if (may_choose) {
    for (const auto& item : items_) {
      if (item->HitTest(pen.point)) selected_ = item->GetId();
    }
  }
  for (const auto& item : items_) item->SetChecked(item->GetId() == selected_);
}

}  // namespace vemla
