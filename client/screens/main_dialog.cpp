/*
 * Runs the main window from start to tear-down, showing one page at a time and routing messages
 * and pen events. OnOpen hands the dialog's mailbox to the request manager and both transfer
 * schedulers; what arrives there reaches OnMessage, which lets the page look first and then sorts
 * by id into user actions and completions. ShowPage swaps the page held in page_, and CloseClient
 * releases it before the services and backgrounds go. Once closing_ is set, messages, page changes
 * and a second close do nothing.
 */
#include "client/screens/main_dialog.h"

#include "client/model/data_center.h"
#include "client/net/connection_manager.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/net/transfers/transfer_scheduler.h"
#include "client/screens/pages/page_factory.h"
#include "client/screens/pages/page_frame.h"
#include "client/screens/pages/upgrade_page.h"
#include "client/screens/popups/popup_host.h"
#include "client/screens/toast.h"
#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"
#include "platform/core/message_loop.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

// Both ranges include their last id. OnMessage drops ids outside them, so a new message needs an
// id inside a range or a wider range, besides its case in the handler.
constexpr platform::MessageId kFirstUserAction = 0x9000;
constexpr platform::MessageId kLastUserAction = 0x9010;
constexpr platform::MessageId kFirstCompletion = 0xA000;
constexpr platform::MessageId kLastCompletion = 0xA023;

// If the picture can't be loaded or the canvas can't be created, nothing is drawn and start-up
// goes on.
void FillBackground(CMemCanvas& background, platform::Size size, std::u16string_view picture) {
  const platform::Image image = LoadPicture(SkinFile(picture));
  if (!image) return;
  if (background.Create(size) == CMemCanvas::kCreated) {
    background.canvas()->Draw(image, background.GetRect());
  }
}

}  // namespace

CMainDlg::CMainDlg() { SetTitle(std::u16string(kTitle)); }

// Does nothing after a normal exit, because closing_ is already set by then.
CMainDlg::~CMainDlg() { CloseClient(); }

void CMainDlg::OnOpen() {
  ApplyFullScreenLayout();
  // Has to come before ShowPage, which gives the page a pointer to one of these backgrounds.
  LoadBackgrounds();
  CDataCenter::GetInstance();
  CConnectionManager::GetInstance().Init();
  CRequestManager::GetInstance().Start(mailbox());
  CTransferScheduler::GetDownloadScheduler().StartDownloads(mailbox());
  CTransferScheduler::GetUploadScheduler().StartUploads(mailbox());

  CRequestInfo sign_in;
  BuildSignInRequest(sign_in);
  // The sign-in becomes both the current history entry and the stored request before its page
  // appears. OnSignInDone later reads both to tell a start-up from a new sign-in.
  CNavHistory::GetInstance().SetCurrent(sign_in, CNavHistory::Mode::Replace);
  CRequestManager::GetInstance().SetRequest(sign_in);
  ShowPage(PageType::Loading);
}

void CMainDlg::OnResize() {
  if (page_) page_->SetRect(ClientRect());
}

// Gives false when closing, for None, which ends the client, and for a type without a page kind.
// On success the wait cursor is left on.
bool CMainDlg::ShowPage(PageType type) {
  if (closing_) return false;
  platform::Screen::SetWaitCursor(true);
  if (type == PageType::None) {
    CloseClient();
    return false;
  }
  const PageKind* kind = FindPageKind(type);
  if (!kind) {
    platform::Screen::SetWaitCursor(false);
    return false;
  }
  std::shared_ptr<CPage> page = kind->make();
  page->SetId(static_cast<int>(type));
  page->SetBackground(kind->background == PageBackground::SignIn ? &sign_in_background_
                                                                 : &normal_background_);
  page->Create(*this);
  page->SetRect(ClientRect());
  page->Redraw();
  // The old page may be the one whose control is being handled: it goes once the handlers return.
  if (std::shared_ptr<CPage> old = std::exchange(page_, std::move(page))) {
    old->Release();
    platform::DestroyLater(std::move(old));
  }
  return true;
}

// The order matters: the flag goes first so that nested calls return at once, the page is released
// while the services and backgrounds it uses still exist, and EndModal comes last, when all is
// torn down.
void CMainDlg::CloseClient() {
  if (closing_) return;
  closing_ = true;
  platform::Screen::SetWaitCursor(true);
  CloseToast();
  if (page_) {
    page_->Release();
    platform::DestroyLater(std::move(page_));
  }
  CTransferScheduler::DestroyDownloadScheduler();
  CTransferScheduler::DestroyUploadScheduler();
  CRequestManager::DestroyInstance();
  CNavHistory::DestroyInstance();
  CDataCenter::DestroyInstance();
  CConnectionManager::DestroyInstance();
  sign_in_background_.Free();
  normal_background_.Free();
  platform::Screen::SetWaitCursor(false);
  EndModal(0);
}

void CMainDlg::ApplyFullScreenLayout() {
  platform::Screen::SetOrientation(platform::Orientation::Upright);
}

void CMainDlg::LoadBackgrounds() {
  const platform::Size size = ClientRect().size();
  FillBackground(sign_in_background_, size, u"SigninBk.png");
  FillBackground(normal_background_, size, u"NormalBk.png");
}

void CMainDlg::OnPaint(Canvas& canvas) {
  // The player is called from inside PlayVideoChecked, so a paint that arrives before it returns
  // must not draw the page over the video.
  if (playing_) return;
  if (page_) {
    page_->Draw(canvas);
  } else {
    canvas.Fill(ClientRect(), platform::kBlack);
  }
}

void CMainDlg::OnPenDown(const PenEvent& pen) {
  if (page_) page_->OnPenDown(pen);
}

void CMainDlg::OnPenMove(const PenEvent& pen) {
  if (page_) page_->OnPenMove(pen);
}

void CMainDlg::OnPenUp(const PenEvent& pen) {
  if (page_) page_->OnPenUp(pen);
}

void CMainDlg::OnOkButton() {
  if (ShowFinderPopup(*this, PopupType::Exit) == CMD_EXIT) CloseClient();
}

void CMainDlg::OnMessage(const platform::Message& message) {
  // What arrives once the tear-down has begun belongs to nobody.
  if (closing_) return;
  // The page sees each message before it is sorted, including those outside both ranges.
  if (page_) page_->PreTranslate(message);
  if (message.id >= kFirstUserAction && message.id <= kLastUserAction) {
    message.id == WM_SKIN_COMMAND ? OnSkinCommand(message.value) : OnUserAction(message);
  } else if (message.id >= kFirstCompletion && message.id <= kLastCompletion) {
    OnCompletion(message);
  }
}

void CMainDlg::PlayVideoChecked(const platform::OptionalText& title,
                                const platform::OptionalText& address, PlayMode mode,
                                const platform::OptionalText& duration) {
  constexpr std::u16string_view kCannotPlay = u"抱歉，该视频无法播放";
  if (!address || !player_) {
    ShowMessagePopup(*this, std::u16string(kCannotPlay));
  } else if (platform::StartsWithIgnoringCase(*address, u"rtsp")) {
    ShowMessagePopup(*this, u"抱歉，RTSP播放暂时无法支持\r\n请关注后续版本");
  } else if (mode != PlayMode::LocalFile && !platform::StartsWithIgnoringCase(*address, u"http")) {
    ShowMessagePopup(*this, std::u16string(kCannotPlay));
  } else {
    SetTitle(title.value_or(u""));
    playing_ = true;
    player_(title.value_or(u""), *address, mode, duration);
    playing_ = false;
    SetTitle(std::u16string(kTitle));
  }
  // Reached after a refusal as well as after playing, so the upright layout is set again either
  // way.
  ApplyFullScreenLayout();
}

int RunClient() {
  CMainDlg dialog;
  // Set before RunModal, since PlayVideoChecked refuses to play while there is no player.
  dialog.SetPlayer([](const std::u16string& title, const std::u16string& address, PlayMode mode,
                      const platform::OptionalText& duration) {
    PlayVideo(title, address, mode, duration, ShowMessagePopup);
  });
  return dialog.RunModal();
}

}  // namespace vemla
