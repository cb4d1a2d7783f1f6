#include "client/ui/lists/video_browse_list.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

constexpr Color kTitleColors[] = {ColorRef(0xFFFFFF), ColorRef(0x000000)};
constexpr Color kInfoColors[] = {ColorRef(0x969696), ColorRef(0x373737)};

}  // namespace

void CVideoBrowseItem::Choose() const { Send(WM_VIDEO_CHOSEN, 0, record_); }

void CVideoBrowseItem::Paint(Canvas& canvas, bool selected) {
  PaintBackground(canvas, selected);
  DrawPicture(canvas);
  if (!record_) return;
  const CVideoInfo& video = *record_;
  if (video.title) {
    DrawTwoLines(canvas, *video.title, kTitle, {kTitleFont, kTitleColors[selected]});
  }
  if (video.total_time && video.play_times) {
    const std::int64_t duration = platform::LeadingInteger(*video.total_time);
    // Without hours the line ends in a blank, as it always has.
    const std::u16string_view pattern = duration / 1000 >= 3600 ? u"%s 播放：%s" : u"%s 播放：%s ";
    canvas.DrawText(SingleLine(Format(pattern, ClockText(duration), *video.play_times)), kInfo,
                    {kInfoFont,
                     kInfoColors[selected],
                     {.vertical = platform::VerticalAlign::Bottom, .ellipsis = true}});
  }
  if (video.level && stars_ && stars_->lit && stars_->unlit) {
    DrawStars(canvas, stars_->lit, stars_->unlit, kStars.origin(),
              platform::LeadingInteger(*video.level), kCanvas.width);
  }
}

CVideoBrowseList::CVideoBrowseList()
    : CRowList({.first_visible = WM_LOAD_THUMBS, .load_more = WM_LOAD_MORE, .layout_reports = true},
               ScrollAxis::Vertical) {}

int CVideoBrowseList::Create(platform::Window& host) {
  CScrollList::Create(host);
  auto loading = std::make_shared<CVideoInfo>();
  loading->title = u"正在加载数据...";
  MakeLoadingRow(std::move(loading));
  return 1;
}

std::unique_ptr<CVideoBrowseItem> CVideoBrowseList::MakeRow(
    std::shared_ptr<CVideoInfo> video) const {
  auto row = std::make_unique<CVideoBrowseItem>(&stars_);
  row->SetRecord(std::move(video), DefaultPicture(u"DefaultImage.png", CVideoBrowseItem::kPicture));
  return row;
}

int CVideoBrowseList::SetStarNormalImage(std::u16string_view path) {
  return LoadInto(stars_.unlit, path);
}

int CVideoBrowseList::SetStarSelImage(std::u16string_view path) {
  return LoadInto(stars_.lit, path);
}

void CVideoBrowseList::Release() {
  CScrollList::Release();
  stars_ = {};
}

}  // namespace vemla
