/*
 * Collects what an upload needs and turns it into a record for the upload list. A file comes from
 * the camera or the file dialog, and both ways end in TakeFile, which also proposes a title and an
 * introduction from the file's name. The channel is kept twice, as a title for the user to read
 * and as the id that is sent. The camera and the file dialog may outlast the page, so after each
 * of them a watch is checked before members are touched. Submit checks the form from top to bottom
 * and adds nothing to the list until all checks have passed.
 */
#include "client/screens/pages/upload_page.h"

#include <chrono>
#include <filesystem>

#include "client/model/data_center.h"
#include "client/net/transfers/uploads.h"
#include "client/screens/input_validation.h"
#include "client/screens/pages/form_controls.h"
#include "client/screens/popups/popup_host.h"
#include "platform/core/format.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/settings.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

constexpr std::u16string_view kFirstTag = u"原创";

/// The box's text cut to what the box takes.
std::u16string CutFor(ValidationKind kind, std::u16string text) {
  // A kind without a limit leaves the text whole. The length is counted in UTF-16 units.
  if (const auto limit = MaxLength(kind); limit && text.size() > *limit) text.resize(*limit);
  return text;
}

/// A new file in the documents, for the camera to write.
std::u16string NewCameraFile() {
  // The seconds since the clock's epoch go into the name, so shots taken in different seconds get
  // different files.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return Format(
      u"%s\\VID_%lld.mp4", platform::kDocumentsFolder,
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

}  // namespace

// Creates the controls, gives them their limits and start texts, and then registers them for
// drawing and for the pen. The boxes also take drags, the buttons just taps. Positions are set
// later, in LayoutContent.
int CUploadPage::Create(platform::Window& host) {
  CreateFrame(host);
  form::MakeButton(shoot_, host, CMD_SHOOT, u"BtnShootNormal.png", u"BtnShootSel.png");
  form::MakeButton(select_file_, host, CMD_SELECT_FILE, u"BtnSelectNormal.png",
                   u"BtnSelectSel.png");
  form::MakeButton(upload_, host, CMD_SUBMIT_UPLOAD, u"BtnUploadNormal.png", u"BtnUploadSel.png");
  form::MakeButton(select_channel_, host, CMD_CHOOSE_CHANNEL, u"BtnSelectNormal.png",
                   u"BtnSelectSel.png");
  form::MakeLabel(title_label_, host, u"标题", CSkinLabel::kCentred);
  form::MakeLabel(introduction_label_, host, u"简介");
  form::MakeLabel(channel_label_, host, u"频道");
  form::MakeLabel(tags_label_, host, u"标签");
  form::MakeBox(file_, host, ValidationKind::None);
  form::MakeBox(title_box_, host, ValidationKind::VideoTitle);
  form::MakeBox(introduction_, host, ValidationKind::VideoIntroduction);
  form::MakeBox(channel_, host, ValidationKind::None);
  // The file and the channel are chosen, not typed.
  file_.SetReadOnly(true);
  channel_.SetReadOnly(true);
  for (CSkinEdit& tag : tags_) {
    form::MakeBox(tag, host, ValidationKind::Tag);
    tag.SetFormat(CSkinLabel::kCentred);
  }
  // With one tag filled in from the start, the form meets the tag check in Submit unless the user
  // clears it.
  tags_[0].SetText(std::u16string(kFirstTag));

  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{
           &shoot_, &select_file_, &upload_, &file_, &title_label_, &introduction_label_,
           &channel_label_, &tags_label_, &title_box_, &introduction_, &channel_,
           &select_channel_}) {
    AddDrawn(*control);
  }
  for (CSkinEdit& tag : tags_) AddDrawn(tag);
  for (CSkinCtrl* control : std::initializer_list<CSkinCtrl*>{&shoot_, &select_file_, &upload_}) {
    AddPen(*control);
  }
  for (CSkinCtrl* box :
       std::initializer_list<CSkinCtrl*>{&file_, &title_box_, &introduction_, &channel_}) {
    AddPen(*box, ChildControls::Pen::Drags);
  }
  for (CSkinEdit& tag : tags_) AddPen(tag, ChildControls::Pen::Drags);
  AddPen(select_channel_);
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CUploadPage::LayoutContent(const Rect&) {
  constexpr Rect form = page_frame::kContentPanel;
  // Vertical values count from the panel's top, while horizontal ones are already page
  // coordinates.
  const auto row = [&](int left, int top, int right, int bottom) {
    return Rect{left, form.top + top, right, form.top + bottom};
  };
  constexpr int kShootWidth = 179;
  const int shoot_left = form.left + (form.width() - kShootWidth) / 2;
  shoot_.SetRect(row(shoot_left, 50, shoot_left + kShootWidth, 137));
  file_.SetRect(row(form.left + 30, 167, form.right - 122, 212));
  // The button reaches 4 units above and below the box beside it, 163 to 216 against 167 to 212,
  // so the two share a centre line. The channel row does the same.
  select_file_.SetRect(row(form.right - 122, 163, form.right - 30, 216));
  title_label_.SetRect(row(form.left + 30, 246, form.left + 85, 291));
  title_box_.SetRect(row(form.left + 105, 246, form.right - 30, 291));
  introduction_label_.SetRect(row(form.left + 30, 306, form.left + 85, 351));
  introduction_.SetRect(row(form.left + 105, 306, form.right - 30, 351));
  channel_label_.SetRect(row(form.left + 30, 366, form.left + 85, 411));
  channel_.SetRect(row(form.left + 105, 366, form.right - 122, 411));
  select_channel_.SetRect(row(form.right - 122, 362, form.right - 30, 415));
  tags_label_.SetRect(row(form.left + 30, 430, form.left + 85, 475));
  constexpr int kGap = 5;
  const int tags_left = form.left + 105;
  // The gaps are taken off before dividing, and the division rounds down. Over a span of 300 the
  // boxes would be (300 - 15) / 4 = 71 wide and end at 299, so they never pass the right margin.
  const int width = (form.right - 30 - tags_left - (kTagBoxes - 1) * kGap) / kTagBoxes;
  for (int n = 0; n < kTagBoxes; ++n) {
    const int left = tags_left + n * (width + kGap);
    tags_[n].SetRect(row(left, 430, left + width, 475));
  }
  // Placed from the panel's bottom, unlike the rows above, so it does not go through row.
  upload_.SetRect({form.right - 122, form.bottom - 103, form.right - 30, form.bottom - 50});
}

void CUploadPage::FillNamesFromFile(const OptionalText& path) {
  if (!path) return;
  const std::u16string_view whole = *path;
  // Without a separator the whole path is the name and starts at 0.
  const std::size_t separator = whole.find_last_of(u"\\/");
  const std::size_t start = separator == std::u16string_view::npos ? 0 : separator + 1;
  const std::size_t dot = whole.rfind(u'.');
  std::u16string name;
  // The last dot counts only if it lies in the name itself. In \v1.0\clip it belongs to the folder
  // and stands before start, where dot - start would wrap around to a huge length. For \a\b.c.mp4
  // the name is b.c.
  if (dot != std::u16string_view::npos && dot >= start) {
    name = std::u16string(whole.substr(start, dot - start));
  }
  title_box_.SetText(CutFor(ValidationKind::VideoTitle, name));
  introduction_.SetText(CutFor(ValidationKind::VideoIntroduction, name));
  title_box_.Redraw();
  introduction_.Redraw();
}

// Replaces the title and the introduction too, including what the user has typed there.
void CUploadPage::TakeFile(const std::u16string& path) {
  file_.SetText(path);
  file_.Redraw();
  FillNamesFromFile(path);
}

void CUploadPage::ShootVideo() {
  // Fetched before the wait because the page may be destroyed during it, and host() could then no
  // longer be called. The popups below need just the window.
  platform::Window& window = *host();
  // Two names for one file: the device path is what the form shows and submits, the host path is
  // what the camera program gets and what is checked on disk.
  const std::u16string device_path = NewCameraFile();
  const auto file = platform::HostPath(device_path);
  // A path that cannot be mapped is treated like a camera that does not start, with the same
  // message.
  std::optional<platform::Process> camera =
      file ? platform::Process::Start(platform::ReadSettings().camera, {file->u16string()})
           : std::nullopt;
  if (!camera) {
    ShowMessagePopup(window, u"摄像头不可用");
    return;
  }
  // The window keeps painting while the camera runs, and the page may go meanwhile.
  const auto watch = Watch();
  const auto status = platform::AwaitExit(*camera);
  // Without an exit status there is no result to report, so the form stays as it was. A cancelled
  // shot below is equally silent.
  if (!status) return;
  if (*status == static_cast<int>(CameraResult::Cancelled)) return;
  std::error_code error;
  // A status of Captured is not enough: the file must exist too. The overload with an error code
  // is used so that a failing disk check counts as a missing file instead of throwing.
  if (*status != static_cast<int>(CameraResult::Captured) ||
      !std::filesystem::is_regular_file(*file, error)) {
    ShowMessagePopup(window, u"未知错误");
    return;
  }
  // An expired watch means that the page is gone; TakeFile would then write to destroyed boxes.
  if (!watch.expired()) TakeFile(device_path);
}

void CUploadPage::SelectFile() {
  // Taken before the dialog opens, since it has to notice a page that goes while the dialog is up.
  const auto watch = Watch();
  // Where the camera puts what it shoots.
  const OptionalText chosen =
      platform::PickFile(u"选择视频", u"All Files (*.*)", platform::kDocumentsFolder);
  if (chosen && !watch.expired()) TakeFile(*chosen);
}

void CUploadPage::ChooseChannel() {
  const int index = ShowFinderPopup(*host(), PopupType::ChannelChoice);
  // No choice keeps the earlier one.
  const auto channel = CDataCenter::GetInstance().columns.items.GetItemAt(index);
  if (!channel) return;
  channel_.SetText(channel->title);
  channel_.Redraw();
  // Set here and nowhere else, so Submit can tell from it whether a channel was chosen. The box
  // shows the title alone.
  channel_id_ = channel->id;
}

// Stops at the first check that fails, so the user sees one message at a time. The record belongs
// to this call until the last line, and a refusal simply drops it.
int CUploadPage::Submit() {
  platform::Window& window = *host();
  auto item = std::make_shared<CUploadInfo>();
  item->state = TransferState::Waiting;
  const auto refuse = [&](std::u16string_view why) {
    ShowMessagePopup(window, std::u16string(why));
    return -2;
  };
  if (!form::TextOf(file_.GetText())) return refuse(u"必须选择一个文件");
  item->file_path = file_.GetText();
  if (!form::TextOf(title_box_.GetText())) return refuse(u"标题不能为空");
  item->title = title_box_.GetText();
  if (!form::TextOf(introduction_.GetText())) return refuse(u"简介不能为空");
  item->content = introduction_.GetText();
  std::u16string tags;
  for (const CSkinEdit& tag : tags_) {
    // Empty boxes are skipped before the comma is added, so gaps leave no trace: a, nothing, b,
    // nothing gives a,b.
    if (!form::TextOf(tag.GetText())) continue;
    if (!tags.empty()) tags += u',';
    tags += *tag.GetText();
  }
  if (tags.empty()) return refuse(u"标签不能为空");
  item->tags = tags;
  if (!channel_id_) return refuse(u"请选择要上传的频道");
  item->channel_id = channel_id_;
  // Ownership passes to the upload list, and the result of adding it becomes the result of the
  // form.
  return static_cast<int>(AddToUploads(window.mailbox(), std::move(item)));
}

}  // namespace vemla
