/*
 * Paints comment rows and sets up the list that holds them. MakeRow pairs each record with the
 * default picture, and Paint leaves out the parts whose text is missing, so a partly filled record
 * still gives a row. Create fills nothing but the content of the loading record.
 */
#include "client/ui/lists/comment_list.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

// This table and the next are indexed by `selected`: the normal colour first, then the selected
// one.
constexpr Color kHeaderColors[] = {ColorRef(0x969696), ColorRef(0x373737)};
constexpr Color kTextColors[] = {ColorRef(0xFFFFFF), ColorRef(0x000000)};

}  // namespace

void CCommentItem::Choose() const { Send(WM_COMMENT_CHOSEN, 0, record_); }

void CCommentItem::Paint(Canvas& canvas, bool selected) {
  PaintBackground(canvas, selected);
  DrawPicture(canvas);
  if (!record_) return;
  const CCommentInfo& comment = *record_;
  if (comment.nickname || comment.publish_time) {
    canvas.DrawText(SingleLine(Format(u"%s %s", comment.nickname, comment.publish_time)), kHeader,
                    {kHeaderFont, kHeaderColors[selected], {.ellipsis = true}});
  }
  if (comment.content) {
    // The area is 53 high and two lines of this font need 2 * (24 + 1) = 50, so the text may wrap.
    // A CR LF within the first line ends it.
    DrawTwoLines(canvas, *comment.content, kText, {kTextFont, kTextColors[selected]},
                 {.breaks_at_line_end = true});
  }
}

CCommentList::CCommentList()
    : CRowList({.first_visible = WM_LOAD_COMMENT_PICTURES,
                .load_more = WM_LOAD_MORE_COMMENTS,
                .layout_reports = true},
               ScrollAxis::Vertical) {}

int CCommentList::Create(platform::Window& host) {
  CScrollList::Create(host);
  auto loading = std::make_shared<CCommentInfo>();
  loading->content = u"正在加载数据...";
  MakeLoadingRow(std::move(loading));
  return 1;
}

std::unique_ptr<CCommentItem> CCommentList::MakeRow(std::shared_ptr<CCommentInfo> comment) const {
  auto row = std::make_unique<CCommentItem>();
  row->SetRecord(std::move(comment),
                 DefaultPicture(u"UserDefaultPhoto_2.png", CCommentItem::kPicture));
  return row;
}

}  // namespace vemla
