// The main dialog's answers to finished requests and arrived pictures: each reply goes through the
// status check and then to the page that it belongs to, while that page is on screen.
#include "client/model/data_center.h"
#include "client/net/action_results.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/net/request_status.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/downloads.h"
#include "client/net/transfers/uploads.h"
#include "client/screens/main_dialog.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/popups/popup_host.h"
#include "client/screens/shell_messages.h"
#include "client/screens/toast.h"
#include "client/screens/upgrade_reminder.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

using enum PageType;

bool IsCode(const OptionalText& code, std::int64_t value) {
  return code && platform::LeadingInteger(*code) == value;
}

/// The result of a login or registration that signed the user in.
constexpr std::int64_t kSignedIn = 1;

}  // namespace

void CMainDlg::OnCompletion(const platform::Message& message) {
  CDataCenter& model = CDataCenter::GetInstance();
  const platform::Payload& record = message.payload;
  switch (message.id) {
    case WM_SIGNIN_DONE: return OnSignInDone();
    case WM_LIST_DONE:
    case WM_COMMENTS_DONE:
    case WM_COLUMNS_DONE: return OnListDone(message.id);
    case WM_ITEMINFO_DONE:
      if (DetailRole* detail = PageAs(&CPage::detail, {VideoDetail});
          detail && ReplyUsable(model.video_detail.outcome)) {
        detail->ShowDetail();
      }
      return;
    case WM_AUTHCODE_DONE:
      if (SignInRole* form = PageAs(&CPage::sign_in, {Register});
          form && ReplyUsable(model.auth_code.outcome)) {
        form->ShowAuthCode();
      }
      return;
    case WM_MYSPACE_DONE:
      if (ProfileRole* profile = PageAs(&CPage::profile, {MySpace});
          profile && ReplyUsable(model.my_space.outcome)) {
        profile->ShowMySpace();
      }
      return;
    case WM_CHANNEL_ICON_DONE:
    case WM_COMMENTER_PICTURE_DONE:
    case WM_THUMB_DONE:
    case WM_DOWNLOAD_THUMB_DONE: return OnListPicture(message);
    case WM_VIDEO_PICTURE_DONE:
      if (DetailRole* detail = PageAs(&CPage::detail, {VideoDetail}))
        detail->OnVideoPictureArrived();
      return;
    case WM_RELATED_DONE:
      if (DetailRole* detail = PageAs(&CPage::detail, {VideoDetail})) detail->ShowRelated();
      return;
    case WM_RELATED_THUMB_DONE:
      if (DetailRole* detail = PageAs(&CPage::detail, {VideoDetail})) {
        detail->OnRelatedThumbArrived(record);
      }
      return;
    case WM_USER_PICTURE_DONE:
      if (ProfileRole* profile = PageAs(&CPage::profile, {MySpace}))
        profile->OnUserPictureArrived();
      return;
    case WM_LOGIN_DONE: return OnLoginDone();
    case WM_REGISTER_DONE: return OnRegisterDone();
    case WM_SHARE_DONE: return OnActionDone(MessageKind::Share);
    case WM_ADDFAVOR_DONE: return OnActionDone(MessageKind::AddFavor);
    case WM_DIG_DONE: return OnActionDone(MessageKind::Dig);
    case WM_BURY_DONE: return OnActionDone(MessageKind::Bury);
    case WM_PUTCOMMENT_DONE: return OnPutCommentDone();
    case WM_UPDATE_DONE: return OnUpdateDone();
    case WM_DOWNLOAD_EVENT:
      return DispatchDownloadEvent(mailbox(), TransferPageOf(Downloads), message);
    case WM_UPLOAD_EVENT:
      return DispatchUploadEvent(mailbox(), TransferPageOf(UploadManager), message);
    case WM_START_UPGRADE: return OnStartUpgrade(message.value != 0);
    case WM_UPGRADE_DOWNLOAD_EVENT: return OnUpgradeDownloadEvent(message.value);
    case WM_EXIT_CLIENT: return CloseClient();
    case WM_CACHE_CLEARED:
      if (IsCurrent(Settings)) CloseToast();
      return;
    case WM_URL_FETCH_DONE: return OnUrlFetchDone();
    default: return;
  }
}

TransferPage* CMainDlg::TransferPageOf(PageType type) const {
  TransfersRole* transfers = PageAs(&CPage::transfers, {type});
  return transfers ? transfers->transfer_page() : nullptr;
}

void CMainDlg::SignInAgain(bool new_client) { demand_.Start(new_client); }

void CMainDlg::OnSignInDone() {
  CDataCenter& model = CDataCenter::GetInstance();
  const StatusAnswer answer = status_.CheckServerStatus(*this, model.identity.outcome, true);
  CRequestManager& requests = CRequestManager::GetInstance();
  if (answer == StatusAnswer::NewClientSignIn || answer == StatusAnswer::SignInAgain) return;
  if (answer != StatusAnswer::Use) {
    if (const auto held = demand_.End()) mailbox().Post(*held);
    const CRequestInfo* current = CNavHistory::GetInstance().GetCurrent();
    const bool starting = current && current->page_type == Loading;
    if (starting && (answer == StatusAnswer::SystemError || answer == StatusAnswer::ClientError)) {
      CloseClient();
    }
    return;
  }
  const auto& stored = requests.GetRequest();
  if (stored && stored->request_type != RequestType::SignIn) {
    // The user moved on during a new sign-in: what was asked for runs now, signed in afresh.
    demand_.End();
    requests.StartRequest();
    return;
  }
  if (!IsCurrent(Loading) && demand_.OnSignedIn()) return;
  demand_.End();
  const CLoginInfo& remembered = model.login.remembered;
  if (remembered.email && remembered.password && remembered.is_save) {
    CRequestInfo login;
    BuildLoginRequest(login, remembered.email, remembered.password);
    RunRequest(login);
    return;
  }
  ShowFeaturedTopLevel();
}

const ListRoleRow* CMainDlg::ListOnScreen(platform::MessageId ListRoleRow::*message,
                                          platform::MessageId id) const {
  const ListRoleRow* row = page_ ? ListRoleOf(page_->type()) : nullptr;
  return row && row->*message == id ? row : nullptr;
}

void CMainDlg::OnListDone(platform::MessageId reply) {
  const ListRoleRow* row = ListOnScreen(&ListRoleRow::reply, reply);
  ListRole* list = row ? PageAs(&CPage::list, {row->page}) : nullptr;
  if (!list) return;
  // The status check may show a popup, during which the page may be replaced.
  const CPage* shown = page_.get();
  const bool usable = ReplyUsable(*row->outcome(CDataCenter::GetInstance()));
  if (page_.get() != shown) return;
  // A reply that demanded a new sign-in comes again after it, and fills the list then.
  if (usable) {
    list->FillList();
  } else {
    list->EndListLoading();
  }
}

void CMainDlg::OnListPicture(const platform::Message& message) {
  if (!page_) return;
  const ListRoleRow* row = ListRoleOf(page_->type());
  if (!row || ArrivalMessage(row->pictures) != message.id) return;
  if (row->transfers) {
    if (TransfersRole* transfers = PageAs(&CPage::transfers, {row->page})) {
      transfers->OnTransferThumbArrived(message.payload);
    }
  } else if (ListRole* list = PageAs(&CPage::list, {row->page})) {
    list->OnThumbArrived(message.payload);
  }
}

void CMainDlg::OnLoginDone() {
  // The login that a demanded sign-in sent says nothing either way: the request goes again.
  if (demand_.OnLoggedIn()) return;
  platform::Screen::SetWaitCursor(false);
  CDataCenter& model = CDataCenter::GetInstance();
  if (IsCurrent(Loading)) {
    // An automatic login that fails says nothing: the user carries on signed out.
    if (model.login.outcome.kind == OutcomeKind::None && IsCode(model.login.result, kSignedIn)) {
      model.uploads.LoadUploads();
    }
    return ShowFeaturedTopLevel();
  }
  if (!IsCurrent(Login) || !ReplyUsable(model.login.outcome)) return;
  if (!IsCode(model.login.result, kSignedIn)) {
    ShowMessagePopup(*this, u"登录失败");
    return;
  }
  ShowMessagePopup(*this, u"登录成功");
  AfterSignIn(false);
}

void CMainDlg::OnRegisterDone() {
  platform::Screen::SetWaitCursor(false);
  CDataCenter& model = CDataCenter::GetInstance();
  if (!IsCurrent(Register)) return;
  const bool usable = ReplyUsable(model.registration.outcome);
  if (usable && IsCode(model.registration.result, kSignedIn)) {
    ShowMessagePopup(*this, u"注册成功");
    return AfterSignIn(true);
  }
  if (usable) ShowMessagePopup(*this, u"注册失败");
  // A fresh verification picture for the next attempt; during a demanded sign-in it would stop
  // the sign-in, and the registration's own reply comes again after it.
  if (!demand_.UnderWay()) CRequestManager::GetInstance().RequestAuthCode();
}

void CMainDlg::AfterSignIn(bool registered) {
  if (SignInRole* form = PageAs(&CPage::sign_in, {Login, Register})) form->SaveLogin();
  CDataCenter::GetInstance().uploads.LoadUploads();
  CNavHistory& history = CNavHistory::GetInstance();
  history.DropLoginPages();
  if (const auto& pending = history.GetPending()) {
    const CRequestInfo wanted = *pending;
    return Replace(wanted);
  }
  if (!registered) return ShowFeaturedTopLevel();
  history.GoBack();
  ShowPage(history.GetCurrent()->page_type);
}

void CMainDlg::OnActionDone(MessageKind kind) {
  platform::Screen::SetWaitCursor(false);
  const CDataCenter& model = CDataCenter::GetInstance();
  if (!ReplyUsable(model.action_result.outcome)) return;
  // A failure has been told by the status check, unless an upgrade offer or a notice let the
  // reply through without it: then its result is told here, failure or success.
  const auto result = ActionResultOf(kind, model.action_result.result);
  if (result && !result->text.empty()) ShowMessagePopup(*this, std::u16string(result->text));
}

void CMainDlg::OnPutCommentDone() {
  platform::Screen::SetWaitCursor(false);
  if (!IsCurrent(PostComment)) return;
  if (!ReplyUsable(CDataCenter::GetInstance().action_result.outcome)) return;
  CNavHistory& history = CNavHistory::GetInstance();
  if (!history.GoBack()) return;
  // Requested again, so that the new comment shows.
  history.ClearCameBack();
  CRequestManager::GetInstance().SetRequest(*history.GetCurrent());
  ShowPage(history.GetCurrent()->page_type);
}

void CMainDlg::OnUpdateDone() {
  if (!IsCurrent(Settings)) return;
  const CUpgradeModel& upgrade = CDataCenter::GetInstance().upgrade;
  if (!ReplyUsable(upgrade.outcome)) return;
  if (!upgrade.info.download_url) {
    ShowMessagePopup(*this, u"您的版本已经是最新的");
    return;
  }
  RememberUpgradeProposal(upgrade.info);
  Forward({.page_type = UpgradeDownload});
}

void CMainDlg::OnUrlFetchDone() {
  platform::Screen::SetWaitCursor(false);
  CDataCenter& model = CDataCenter::GetInstance();
  // A failed fetch may have left the address of an earlier video.
  if (!ReplyUsable(model.fetched_text.outcome)) return;
  const CVideoDetail& video = *model.video_detail.detail;
  PlayVideoChecked(video.title, model.fetched_text.text, PlayMode::Fetched, video.total_time);
}

}  // namespace vemla
