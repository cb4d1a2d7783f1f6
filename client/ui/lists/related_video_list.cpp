/*
 * Gives the tiles the page's look by stretching one pixel column of the page background beneath
 * them. DrawGround copies that column into strip_ once a background exists, and the tiles read it
 * through a pointer in Paint, which skips it until it is created. The copy lasts until Release,
 * after which a later draw can take a new one.
 */
#include "client/ui/lists/related_video_list.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

constexpr Color kTitleColors[] = {ColorRef(0x969696), ColorRef(0xFFFFFF)};

}  // namespace

void CRelatedVideoItem::Choose() const { Send(WM_RELATED_CHOSEN, 0, record_); }

void CRelatedVideoItem::Paint(Canvas& canvas, bool selected) {
  if (strip_ && strip_->IsCreated()) {
    // One column of the view's height becomes 120 by 142, so shading from top to bottom survives,
    // scaled to the tile.
    strip_->CopyTo(canvas, strip_->GetRect(), Rect::At({}, kCanvas));
  }
  DrawPicture(canvas);
  if (record_ && record_->title) {
    DrawTwoLines(canvas, *record_->title, kTitle, {kTitleFont, kTitleColors[selected]});
  }
}

CRelatedVideoList::CRelatedVideoList()
    : CRowList({}, ScrollAxis::Horizontal, {.extent = kTileWidth, .gap = kGap, .inset = 0}) {}

std::unique_ptr<CRelatedVideoItem> CRelatedVideoList::MakeRow(
    std::shared_ptr<CRelatedVideoInfo> video) const {
  // The pointer is to the member, so tiles may be made before the strip has pixels.
  auto tile = std::make_unique<CRelatedVideoItem>(&strip_);
  tile->SetRecord(std::move(video),
                  DefaultPicture(u"DefaultImage.png", CRelatedVideoItem::kPicture));
  return tile;
}

void CRelatedVideoList::DrawGround(Canvas& canvas) {
  CScrollList::DrawGround(canvas);
  const CMemCanvas* page = background();
  if (!page || !page->IsCreated() || strip_.IsCreated()) return;
  const Rect& view = GetRect();
  if (strip_.Create({1, view.height()}) != CMemCanvas::kCreated) return;
  page->CopyTo(*strip_.canvas(), {view.left, view.top, view.left + 1, view.bottom},
               strip_.GetRect());
}

void CRelatedVideoList::Release() {
  CScrollList::Release();
  strip_.Free();
}

}  // namespace vemla
