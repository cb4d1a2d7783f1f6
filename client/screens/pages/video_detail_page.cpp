/*
 * Shows one video with its actions, its description and a strip of related videos. The page starts
 * hidden and is filled in stages: ShowDetail shows the model's video and asks for its picture, the
 * picture's arrival sends the request for related videos, and ShowRelated fills the strip and asks
 * for its thumbnails. The data stays in the shared model, which may hold another video by the time
 * the user comes back, so Create compares it with the history entry first. Controls take their
 * places from the content panel, and three of them also need the composed background.
 */
#include "client/screens/pages/video_detail_page.h"

#include <algorithm>

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/page_requests.h"
#include "client/ui/skin_files.h"
#include "platform/core/format.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

struct ActionButton {
  int command;
  std::u16string_view normal;
  std::u16string_view pressed;
  std::u16string_view disabled;  ///< Empty for a button that is never disabled.
};

// In the order of CVideoDetailPage::Action.
constexpr ActionButton kActionButtons[] = {
    {CMD_PLAY_FLUENT, u"BtnFluencyNormal.png", u"BtnFluencySel.png", u"BtnFluencyDisable.png"},
    {CMD_PLAY_CLEAR, u"BtnClearNormal.png", u"BtnClearSel.png", u"BtnClearDisable.png"},
    {CMD_DOWNLOAD, u"BtnDownloadNormal.png", u"BtnDownloadSel.png", u"BtnDownloadDisable.png"},
    {CMD_SHARE, u"BtnShareNormal.png", u"BtnShareSel.png", u"BtnShareDisable.png"},
    {CMD_COLLECT, u"BtnCollectNormal.png", u"BtnCollectSel.png", u"BtnCollectDisable.png"},
    {CMD_COMMENTS, u"BtnCommentNormal.png", u"BtnCommentSel.png", {}},
    {CMD_DIG, u"Up.png", u"UpSel.png", u"UpDisable.png"},
    {CMD_BURY, u"Down.png", u"DownSel.png", u"DownDisable.png"},
};
// Catches a missing or extra row, but not two rows in the wrong order; the index alone ties a row
// to its Action.
static_assert(std::size(kActionButtons) == CVideoDetailPage::kActions);

/// The row of five buttons under the panel, centred in the frame.
constexpr int kRowButtons = 5;
// Five buttons of this width make a row of 385 units.
constexpr int kRowButtonWidth = 77;

}  // namespace

// Both headings appear even when the description or the tags are absent. Tags arrive separated by
// commas and are shown with spaces: a,b becomes a b.
std::u16string CVideoDetailPage::DescriptionOf(const CVideoDetail& video) {
  std::u16string text = video.description
                            ? Format(u"简介：\r\n%s\r\n\r\n标签：\r\n", *video.description)
                            : std::u16string(u"简介：\r\n\r\n标签：\r\n");
  if (video.tags) {
    // Works on a copy, because the record belongs to the model and must keep its commas.
    std::u16string tags = *video.tags;
    std::ranges::replace(tags, u',', u' ');
    text += tags;
  }
  return text;
}

int CVideoDetailPage::Create(platform::Window& host) {
  CreateFrame(host);
  panel_.Create(host);
  panel_.SetPlayImage(SkinFile(u"play.png"));
  panel_.SetStarNormalImage(SkinFile(u"StarNormal.png"));
  panel_.SetStarSelImage(SkinFile(u"StarSel.png"));
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const ActionButton& button = kActionButtons[i];
    actions_[i].Create(host);
    actions_[i].SetCopyBackground(true);
    // A button without a disabled picture gets an empty name, not a path built from one.
    InitSkinButton(actions_[i], button.command, SkinFile(button.normal), SkinFile(button.pressed),
                   button.disabled.empty() ? std::u16string() : SkinFile(button.disabled));
  }
  for (CSkinImage& divider : dividers_) {
    divider.Create(host);
    divider.SetCopyBackground(true);
    divider.SetImage(SkinFile(u"Splitter.png"));
  }
  description_.Create(host);
  description_.SetFont(22, platform::Font::kBold);
  description_.SetTextColor(platform::kWhite);
  related_label_.Create(host);
  related_label_.SetFormat({platform::Align::Left, platform::VerticalAlign::Top});
  related_label_.SetTextColor(platform::kWhite);
  related_label_.SetText(u"相关视频:");
  related_label_.SetFont(22, platform::Font::kHeavy);
  related_.Create(host);

  // Drawn in this order; the pen goes down on the first under it.
  AddDrawn(panel_);
  AddDrawn(dividers_[0]);
  // Runs over the Action values from kFluency to kCollect, which must stay consecutive: these are
  // the five buttons of the row.
  for (int i = kFluency; i <= kCollect; ++i) AddDrawn(actions_[i]);
  AddDrawn(dividers_[1]);
  AddDrawn(related_label_);
  AddDrawn(description_);
  for (Action i : {kUp, kDown, kComment}) AddDrawn(actions_[i]);
  AddDrawn(dividers_[2]);
  AddDrawn(related_);
  AddPen(panel_);
  for (int i = kFluency; i <= kCollect; ++i) AddPen(actions_[i]);
  AddPen(description_, ChildControls::Pen::Drags);
  for (Action i : {kUp, kDown, kComment}) AddPen(actions_[i]);
  AddPen(related_, ChildControls::Pen::Drags);
  // Nothing is shown until ShowDetail has a video to put in, so no empty panel or dead button
  // appears while a request runs.
  SetDetailControlsVisible(false);

  // Shown again by Back, the page shows the model's video only while it is still this one.
  if (CNavHistory& history = CNavHistory::GetInstance(); history.IsCameBack() && !HoldsOwnVideo()) {
    // With the flag gone, the page goes on as on a first visit and does not take another video's
    // details for its own.
    history.ClearCameBack();
  }
  // Decides between the two ways in: the model's data is shown at once, or the page stays hidden
  // until ShowDetail is called.
  if (ShowHeldOrRequest()) {
    ShowDetail();
    ShowRelated();
  } else {
    // The related videos of the video before are no longer wanted.
    CDataCenter::GetInstance().related.items.Clear();
  }
  return 1;
}

// Compares the model's video with the request stored for the current history entry. False when
// there is no entry, no parameters or no id.
bool CVideoDetailPage::HoldsOwnVideo() {
  const CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
  const OptionalText& held = CDataCenter::GetInstance().video_detail.detail->item_id;
  // The & after the id belongs to the comparison: without it, a held id of 12 would match an entry
  // for itemid=123.
  return current && current->params && held &&
         current->params->starts_with(Format(u"itemid=%s&", *held));
}

void CVideoDetailPage::LayoutContent(const Rect&) {
  constexpr Rect f = page_frame::kContentPanel;
  panel_.SetRect({f.left + 20, f.top + 20, f.right - 20, f.top + 145});
  dividers_[0].SetRect({f.left, f.top + 150, f.right, f.top + 154});
  // Half of what the row leaves free goes on each side; in a panel 425 wide that would be (425 -
  // 385) / 2 = 20.
  const int row_left = f.left + (f.width() - kRowButtons * kRowButtonWidth) / 2;
  for (int k = 0; k < kRowButtons; ++k) {
    actions_[kFluency + k].SetRect({row_left + kRowButtonWidth * k, f.top + 159,
                                    row_left + kRowButtonWidth * (k + 1), f.top + 204});
  }
  dividers_[1].SetRect({f.left, f.top + 209, f.right, f.top + 213});
  // The 133 units left free on the right hold the vote buttons and, below them, the comment
  // button, whose lower edge is tied to that of the description.
  const Rect description = {f.left + 20, f.top + 218, f.right - 133, f.top + 358};
  description_.SetRect(description);
  // The two vote buttons meet at right - 65 and share their lower edge at 300, though the first is
  // taller.
  actions_[kUp].SetRect({f.right - 123, f.top + 241, f.right - 65, f.top + 300});
  actions_[kDown].SetRect({f.right - 65, f.top + 263, f.right - 10, f.top + 300});
  actions_[kComment].SetRect({f.right - 123, f.top + 310, f.right - 11, description.bottom});
  // The strip stands below the description.
  const int below = description.bottom;
  dividers_[2].SetRect({f.left, below + 5, f.right, below + 9});
  related_label_.SetRect({f.left + 20, below + 19, f.right - 20, below + 41});
  related_.SetRect({f.left + 20, below + 61, f.right - 20, below + 208});
}

void CVideoDetailPage::DrawBackground(Canvas& canvas) {
  // The base class has to run first: the composed background handed out below is read after it has
  // drawn.
  CFramedPage::DrawBackground(canvas);
  const CMemCanvas* composed = composed_background();
  panel_.SetBackgroundCanvas(composed);
  description_.SetBackgroundCanvas(composed);
  related_.SetBackgroundCanvas(composed);
}

void CVideoDetailPage::SetDetailControlsVisible(bool visible) {
  for (CSkinCtrl* control :
       std::initializer_list<CSkinCtrl*>{&panel_, &dividers_[0], &dividers_[1], &dividers_[2],
                                         &description_, &related_label_, &related_}) {
    // Hiding and showing go through this one method, so a control added to the page has to be
    // listed here or it will show before there is a video.
    control->SetVisible(visible);
  }
  for (CSkinButton& button : actions_) button.SetVisible(visible);
}

void CVideoDetailPage::ShowDetail() {
  CDataCenter& model = CDataCenter::GetInstance();
  // A counted reference of its own keeps the record alive through this method. It must not be
  // null, as it is dereferenced without a test.
  const std::shared_ptr<CVideoDetail> video = model.video_detail.detail;
  panel_.SetVideo(video, model.columns);
  description_.SetText(DescriptionOf(*video));
  loaded_ = true;
  SetDetailControlsVisible(true);
  const auto enable = [](CSkinButton& button, const OptionalText& address) {
    // A video without an address for playing or downloading gets a greyed button. Setting Normal
    // matters as well, since the button may still be disabled from an earlier call.
    button.SetState(address ? ElementState::Normal : ElementState::Disabled);
  };
  enable(actions_[kFluency], video->fluency_url);
  enable(actions_[kClear], video->clear_url);
  enable(actions_[kDownload], video->download_url);
  // Comes after the texts and the visibility are set, so that the controls are placed and painted
  // with their new content.
  Layout();
  Redraw();
  platform::Screen::SetWaitCursor(false);
  // Starts the next stage: when this picture arrives, OnVideoPictureArrived asks for the related
  // videos.
  CRequestManager::GetInstance().LoadPictures(PictureList::VideoPicture);
}

// The related request waits for the picture and uses the id of the video that the model holds at
// this moment.
void CVideoDetailPage::OnVideoPictureArrived() {
  panel_.OnImageArrived();
  CRequestInfo related;
  BuildRelatedRequest(related, CDataCenter::GetInstance().video_detail.detail->item_id);
  RunRequest(related);
}

void CVideoDetailPage::ShowRelated() {
  // Emptied first because the method may run more than once on the same page, and the rows would
  // otherwise pile up.
  related_.RemoveAll();
  for (const auto& video : CDataCenter::GetInstance().related.items) related_.AddItem(video);
  related_.Layout();
  related_.Redraw();
  CRequestManager::GetInstance().LoadPictures(PictureList::RelatedThumbs);
  platform::Screen::SetWaitCursor(false);
}

void CVideoDetailPage::OnRelatedThumbArrived(const platform::Payload& record) {
  // The strip gets a plain pointer to the record whose thumbnail came; the payload still owns it
  // during the call.
  related_.OnImageArrived(record.As<CRelatedVideoInfo>().get());
}

}  // namespace vemla
