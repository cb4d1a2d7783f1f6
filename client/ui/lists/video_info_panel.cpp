#include "client/ui/lists/video_info_panel.h"

#include "client/ui/lists/row_text.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

constexpr Color kTitleColor = ColorRef(0xFFFFFF);
constexpr Color kDetailColor = ColorRef(0xC8C8C8);

std::int64_t NumberOf(const platform::OptionalText& text) {
  return text ? platform::LeadingInteger(*text) : 0;
}

}  // namespace

void CVideoInfoPanel::SetVideo(std::shared_ptr<CVideoDetail> video,
                               const CColumnListModel& channels) {
  if (!video) return;
  video_ = std::move(video);
  picture_ = video_->HasPicture() ? FittedPicture(video_->picture, kPicture.size())
                                  : FittedPicture(LoadPicture(SkinFile(u"DefaultImage.png")));
  const auto channel = channels.FindItemById(video_->column_id);
  channel_name_ = channel ? channel->title : std::nullopt;
}

void CVideoInfoPanel::OnImageArrived() {
  if (!video_ || !video_->HasPicture()) return;
  picture_ = FittedPicture(video_->picture, kPicture.size());
  if (Canvas* canvas = canvas_.canvas()) PaintPicture(*canvas);
  Redraw();
}

void CVideoInfoPanel::Release() {
  picture_ = {};
  play_icon_ = unlit_star_ = lit_star_ = {};
  canvas_.Free();
  background_ = nullptr;
  channel_name_.reset();
  video_.reset();
  play_count_ = kPlayCount;
  channel_ = kChannel;
  pressed_ = false;
  CSkinCtrl::Release();
}

void CVideoInfoPanel::OnPenDown(const PenEvent& pen) {
  if (IsDisabled() || !IsVisible() || !PictureArea().Contains(pen.point)) return;
  SetState(ElementState::Selected);
  Redraw();
  pressed_ = true;
}

void CVideoInfoPanel::OnPenUp(const PenEvent& pen) {
  if (IsDisabled() || !IsVisible() || !std::exchange(pressed_, false)) return;
  SetState(ElementState::Normal);
  Redraw();
  if (PictureArea().Contains(pen.point)) Post(WM_SKIN_COMMAND, CMD_PLAY_CLEAR);
}

void CVideoInfoPanel::Draw(Canvas& canvas) {
  if (!IsVisible() || !video_) return;
  if (!canvas_.IsCreated()) {
    if (canvas_.Create(kCanvas) != CMemCanvas::kCreated) return;
    Paint(*canvas_.canvas());
  }
  canvas_.CopyTo(canvas, canvas_.GetRect(), Rect::At(GetRect().origin(), kCanvas));
}

void CVideoInfoPanel::PaintPicture(Canvas& canvas) const {
  picture_.Draw(canvas, kPicture);
  if (picture_) canvas.Draw(play_icon_, kPlayIcon);
}

void CVideoInfoPanel::Paint(Canvas& canvas) {
  if (background_ && background_->IsCreated()) {
    background_->CopyTo(canvas, GetRect(), Rect::At({}, kCanvas));
  }
  PaintPicture(canvas);
  if (video_->title) {
    DrawTwoLines(canvas, *video_->title, kTitle, {kTitleFont, kTitleColor}, {.stops_short = true});
  }
  PaintDetails(canvas);
  if (lit_star_ && unlit_star_) {
    DrawStars(canvas, lit_star_, unlit_star_, kStars, NumberOf(video_->level), kCanvas.width);
  }
}

void CVideoInfoPanel::PaintDetails(Canvas& canvas) {
  const platform::TextStyle style{
      kDetailFont, kDetailColor, {.vertical = platform::VerticalAlign::Bottom, .ellipsis = true}};
  const std::u16string plays = Format(u"播放：%d", NumberOf(video_->play_times));
  // A long count takes the room it needs from the channel, for good.
  const int plays_width = style.font.Width(plays);
  if (play_count_.width() < plays_width) {
    play_count_.right = channel_.left = play_count_.left + plays_width;
  }
  canvas.DrawText(plays, play_count_, style);
  if (channel_name_) canvas.DrawText(SingleLine(u"频道：" + *channel_name_), channel_, style);
  canvas.DrawText(u"时长：" + ClockText(NumberOf(video_->total_time)), kDuration, style);
  if (video_->podcast) {
    canvas.DrawText(SingleLine(Format(u"播客：%s ", *video_->podcast)), kUploader, style);
  }
}

}  // namespace vemla
