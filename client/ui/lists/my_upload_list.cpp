/*
 * Paints upload rows and turns the service's status fields into a short message. ProcessingStatus
 * chooses the wording, and Paint puts it to the right of the date, or nothing when there is none.
 * MakeRow gives each record the default picture; Create adds a loading row, whose text travels in
 * the title field.
 */
#include "client/ui/lists/my_upload_list.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

// Indexed by `selected`, as is the table below.
constexpr Color kTitleColors[] = {ColorRef(0xFFFFFF), ColorRef(0x000000)};
constexpr Color kInfoColors[] = {ColorRef(0x969696), ColorRef(0x373737)};

// The service's processing codes.
constexpr std::int64_t kTooLong = -22;
constexpr std::int64_t kBlocked = -4;

}  // namespace

// A present video_status decides alone; `check` counts only without it. So "5" reads as
// transcoding, "-22" as too long, "-4" as blocked, and "0" or "-7" as failed. Without a status, a
// check of "0" reads as being processed.
std::optional<std::u16string_view> ProcessingStatus(const CMyUploadInfo& upload) {
  if (upload.video_status) {
    const std::int64_t status = platform::LeadingInteger(*upload.video_status);
    if (status > 0) return u"转码处理中";
    if (status == kTooLong) return u"节目时长超过限制";
    if (status == kBlocked) return u"系统屏蔽";
    return u"处理失败";
  }
  if (upload.check && platform::LeadingInteger(*upload.check) == 0) return u"系统处理中";
  return std::nullopt;
}

void CMyUploadItem::Choose() const { Send(WM_MYUPLOAD_CHOSEN, 0, record_); }

void CMyUploadItem::Paint(Canvas& canvas, bool selected) {
  PaintBackground(canvas, selected);
  DrawPicture(canvas);
  if (!record_) return;
  const CMyUploadInfo& upload = *record_;
  if (upload.title) {
    DrawTwoLines(canvas, *upload.title, kTitle, {kTitleFont, kTitleColors[selected]});
  }
  const platform::TextStyle info{kInfoFont,
                                 kInfoColors[selected],
                                 {.vertical = platform::VerticalAlign::Bottom, .ellipsis = true}};
  canvas.DrawText(SingleLine(OrEmpty(upload.publish_date)), kDate, info);
  if (const auto status = ProcessingStatus(upload)) {
    // Date and status share the bottom line: the date's area ends at 300, where this one starts.
    platform::TextStyle right = info;
    right.format.align = platform::Align::Right;
    canvas.DrawText(*status, kStatus, right);
  }
}

CMyUploadList::CMyUploadList()
    : CRowList({.first_visible = WM_LOAD_THUMBS, .load_more = WM_LOAD_MORE, .layout_reports = true},
               ScrollAxis::Vertical) {}

int CMyUploadList::Create(platform::Window& host) {
  CScrollList::Create(host);
  auto loading = std::make_shared<CMyUploadInfo>();
  loading->title = u"正在加载数据...";
  MakeLoadingRow(std::move(loading));
  return 1;
}

std::unique_ptr<CMyUploadItem> CMyUploadList::MakeRow(std::shared_ptr<CMyUploadInfo> upload) const {
  auto row = std::make_unique<CMyUploadItem>();
  row->SetRecord(std::move(upload), DefaultPicture(u"DefaultImage.png", CMyUploadItem::kPicture));
  return row;
}

}  // namespace vemla
