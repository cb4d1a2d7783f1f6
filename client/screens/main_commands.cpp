// The main dialog's answers to what the user does: the commands of the buttons, the taps on rows,
// and the lists' requests for pictures and further pages.
#include <filesystem>

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/downloads.h"
#include "client/screens/main_dialog.h"
#include "client/screens/pages/about_page.h"
#include "client/screens/pages/page_commands.h"
#include "client/screens/pages/page_frame.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/pages/settings_page.h"
#include "client/screens/pages/share_text.h"
#include "client/screens/pages/upgrade_page.h"
#include "client/screens/popups/comment_popup.h"
#include "client/screens/popups/popup_host.h"
#include "client/screens/toast.h"
#include "client/ui/ui_messages.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/settings.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

using enum PageType;

constexpr std::u16string_view kNotYet = u"抱歉，本功能尚未实现";

// An absent flag counts as not transcoded, which sends PlayFromDetails to the service for an
// address.
bool IsTranscoded(const OptionalText& flag) { return flag && platform::LeadingInteger(*flag) == 1; }

}  // namespace

void CMainDlg::OpenUrlInBrowser(const std::u16string& address) {
  platform::Process::Start(platform::ReadSettings().browser, {address});
}

// Buttons send their commands here through OnMessage. Commands handled in the switch return from
// it; the others fall out through `default` and are tried against the page's upload form, if it
// has one.
void CMainDlg::OnSkinCommand(int command) {
  // A command acts on the page whose button sends it; the video's act on the details shown.
  if (const PageType page = PageOfCommand(command); page != None && !IsCurrent(page)) return;
  // The handlers for the video's commands dereference the detail without testing it again, so this
  // check has to stay ahead of the switch.
  if (PageOfCommand(command) == VideoDetail && !CDataCenter::GetInstance().video_detail.detail) {
    return;
  }
  switch (command) {
    case CMD_BACK: return NavigateBack();
    case CMD_SEARCH: return TopLevel(PageOnly(Search, RequestType::RankingList));
    // The comment goes to the video whose comments are shown.
    case CMD_PUT_COMMENT: return ForwardSignedIn(PageOnly(PostComment, RequestType::PutComment));
    case CMD_PLAY_FLUENT:
    case CMD_PLAY_CLEAR: return PlayFromDetails(command == CMD_PLAY_CLEAR);
    case CMD_DOWNLOAD: return AddDownload();
    case CMD_SHARE: return RunShareMenu();
    case CMD_COLLECT: return ItemAction(RequestType::AddFavor);
    case CMD_DIG: return ItemAction(RequestType::Dig);
    case CMD_BURY: return ItemAction(RequestType::Bury);
    case CMD_COMMENTS: {
      CRequestInfo comments;
      BuildGetCommentRequest(comments, CDataCenter::GetInstance().video_detail.detail->item_id,
                             kFirstPage);
      return Forward(comments);
    }
    case CMD_LOGOUT: return Logout();
    case CMD_REGISTER: return Forward(PageOnly(Register, RequestType::RegisterPage));
    case CMD_DOWNLOAD_LATER:
    case CMD_UPLOAD_LATER: ShowMessagePopup(*this, std::u16string(kNotYet)); return;
    case CMD_AGREEMENT: return OpenUrlInBrowser(platform::ReadSettings().agreement_page);
    case CMD_CLEAR_CACHE: return ClearCache();
    case CMD_CHECK_UPGRADE: return RunRequest(PageOnly(Settings, RequestType::Update));
    case CMD_CANCEL_UPGRADE: return CancelUpgradeDownload();
    case CMD_SUBMIT_SEARCH:
    case CMD_SUBMIT_LOGIN:
    case CMD_SUBMIT_REGISTRATION:
    case CMD_SEND_MAIL:
    case CMD_SUBMIT_COMMENT:
      if (FormRole* form = page_->form()) form->Submit();
      return;
    default: break;
  }
  if (UploadFormRole* upload = page_ ? page_->upload_form() : nullptr) {
    if (command == CMD_SHOOT) upload->ShootVideo();
    if (command == CMD_SELECT_FILE) upload->SelectFile();
    if (command == CMD_CHOOSE_CHANNEL) upload->ChooseChannel();
    // Submit gives 0 when the form went through, and only then does the upload manager open. With
    // another result the user stays on the form.
    if (command == CMD_SUBMIT_UPLOAD && page_->form() && page_->form()->Submit() == 0) {
      Forward(PageOnly(UploadManager));
    }
  }
}

// Payloads are typed by message id. As<> may give null, so each use either tests the result or
// hands it to a method that does, such as OpenRelatedVideo or OnTransferChosen.
void CMainDlg::OnUserAction(const platform::Message& message) {
  switch (message.id) {
    case WM_NAV_TAB: return OnNavTab(message.value);
    case WM_VIDEO_CHOSEN: return OpenVideo(message.payload);
    case WM_RELATED_CHOSEN: return OpenRelatedVideo(message.payload.As<CRelatedVideoInfo>());
    case WM_MYUPLOAD_CHOSEN:
      // Only a published video has details to show.
      if (const auto upload = message.payload.As<CMyUploadInfo>();
          upload && !upload->video_status) {
        OpenRelatedVideo(upload);
      }
      return;
    case WM_COLUMN_CHOSEN:
      if (const auto channel = message.payload.As<CColumnInfo>()) {
        CRequestInfo videos;
        BuildColumnRequest(videos, channel->id, kFirstPage);
        Forward(videos);
      }
      return;
    case WM_LOAD_THUMBS:
    case WM_LOAD_COMMENT_PICTURES:
      // A request that demand_ keeps back during a demanded sign-in isn't served now. OnSignInDone
      // posts the message that demand_.End() returns, and it then comes through here again.
      if (demand_.Hold(message)) return;
      // The row is found by the page on screen and must name this very message, so a request left
      // over from a page that has since been replaced is dropped.
      if (const ListRoleRow* row = ListOnScreen(&ListRoleRow::load_pictures, message.id)) {
        if (row->transfers) {
          if (TransfersRole* transfers = PageAs(&CPage::transfers, {row->page})) {
            transfers->OnLoadThumbs(message.value);
          }
        } else if (ListRole* list = PageAs(&CPage::list, {row->page})) {
          list->LoadThumbs(message.value);
        }
      }
      return;
    case WM_LOAD_MORE:
    case WM_LOAD_MORE_COMMENTS:
      if (const ListRoleRow* row = ListOnScreen(&ListRoleRow::load_more, message.id)) {
        if (ListRole* list = PageAs(&CPage::list, {row->page})) {
          // A list without pages has nothing more to fetch, but its loading state still has to be
          // ended.
          row->paged ? list->LoadNextPage() : list->EndListLoading();
        }
      }
      return;
    case WM_COMMENT_CHOSEN: ShowCommentPopup(*this, message.payload.As<CCommentInfo>()); return;
    case WM_AUTHCODE_TAP: CRequestManager::GetInstance().RequestAuthCode(); return;
    case WM_TAB_CHANGED:
      if (TabsRole* tabs = PageAs(&CPage::tabs, {MyUploads, Downloads, UploadManager})) {
        tabs->OnTabChanged(message.value);
      }
      return;
    case WM_KEYWORD_CHOSEN:
      if (KeywordRole* keywords = PageAs(&CPage::keywords, {Search})) {
        const auto keyword = message.payload.As<std::u16string>();
        keywords->OnKeywordChosen(keyword ? OptionalText(*keyword) : std::nullopt);
      }
      return;
    case WM_DOWNLOAD_TASK_CHOSEN:
      return OnTransferChosen(message.payload.As<CDownloadInfo>(), nullptr);
    case WM_UPLOAD_TASK_CHOSEN: return OnTransferChosen(nullptr, message.payload.As<CUploadInfo>());
    default: return;
  }
}

// Opens the details of a tapped row. On the history page a popup comes first: delete removes the
// entry and stops, detail carries on below, and anything else, such as dismissing the popup,
// leaves things as they were.
void CMainDlg::OpenVideo(const platform::Payload& payload) {
  const auto video = payload.As<CVideoInfo>();
  if (!video) return;
  CDataCenter& model = CDataCenter::GetInstance();
  if (ListRole* history = PageAs(&CPage::list, {History})) {
    switch (ShowFinderPopup(*this, PopupType::HistoryItem)) {
      case CMD_DELETE:
        model.watch_history.RemoveFromWatchHistory(*video);
        // The popup may have outlived the page.
        if (PageAs(&CPage::list, {History}) == history) history->FillList();
        return;
      case CMD_DETAIL: break;
      default: return;
    }
  }
  std::optional<QueryPair> origin;
  // The origin describes the list in the video_list model. Favorites and History rows are opened
  // without one, so their request carries two absent values.
  if (!IsCurrent(Favorites) && !IsCurrent(History)) origin = model.video_list.DetailOrigin();
  CRequestInfo details;
  BuildItemInfoRequest(details, video->item_id, video->origin, video->is_hd,
                       origin ? OptionalText(origin->key) : std::nullopt,
                       origin ? OptionalText(origin->value) : std::nullopt);
  // Saves the scroll position in the entry of the page being left. This has to come before
  // Forward, while GetCurrent() still gives that entry.
  if (CRequestInfo* current = CNavHistory::GetInstance().GetCurrent(); current && page_) {
    current->list_position = page_->GetHistoryPos();
  }
  Forward(details);
}

void CMainDlg::OpenRelatedVideo(const std::shared_ptr<VideoRecord>& video) {
  if (!video) return;
  CRequestInfo details;
  BuildItemInfoRequest(details, video->item_id, video->origin, video->is_hd, std::nullopt,
                       std::nullopt);
  Forward(details);
}

// Plays at once when the chosen quality is marked as transcoded; otherwise its address goes to the
// service and OnUrlFetchDone plays the answer. With `clear` true and a clear_transcode of "1",
// clear_url is played directly. The video enters the watch history before any of this is known, so
// it is listed even if playing is then refused.
void CMainDlg::PlayFromDetails(bool clear) {
  CVideoDetailModel& details = CDataCenter::GetInstance().video_detail;
  // This copy of the pointer keeps the record alive while a popup or the player runs, even if the
  // model takes another detail meanwhile. `address` below refers into the same record.
  const std::shared_ptr<CVideoDetail> video = details.detail;
  CDataCenter::GetInstance().watch_history.AddToWatchHistory(*video);
  details.play_stat.operation = clear ? PlayOperation::PlayClear : PlayOperation::PlayFluent;
  const OptionalText& address = clear ? video->clear_url : video->fluency_url;
  // The address may be absent here: PlayVideoChecked tests it and shows the message itself.
  if (IsTranscoded(clear ? video->clear_transcode : video->fluency_transcode)) {
    return PlayVideoChecked(video->title, address, PlayMode::Online, video->total_time);
  }
  if (!address) {
    ShowMessagePopup(*this, u"抱歉，该视频无法播放");
    return;
  }
  // The service answers with an address that plays.
  platform::Screen::SetWaitCursor(true);
  RunRequest({.page_type = VideoDetail, .request_type = RequestType::UrlFetch, .params = address});
}

void CMainDlg::AddDownload() {
  AddToDownloads(mailbox(), [this](std::u16string_view text) {
    ShowMessagePopup(*this, std::u16string(text));
  });
  // BuildPlayStatRequest is given only the request to fill, so the operation has to be in the
  // model before it is called. The statistic goes out whatever AddToDownloads had to say.
  CDataCenter::GetInstance().video_detail.play_stat.operation = PlayOperation::Download;
  CRequestInfo statistic;
  BuildPlayStatRequest(statistic);
  RunRequest(statistic);
}

// Shared by collect, dig and bury, which differ only in the request type. The request is built
// before the sign-in test because the login detour needs it too.
void CMainDlg::ItemAction(RequestType type) {
  CRequestInfo request;
  BuildItemActionRequest(request, type);
  // Nothing to come back to after the login: the user taps again.
  if (!SignedIn()) return LoginDetour(request, false);
  RunRequest(request);
}

void CMainDlg::ClearCache() {
  ShowToast(u"正在清除缓存...");
  RunRequest(PageOnly(Settings, RequestType::ClearCache));
}

// Callers pass one record and leave the other null. The state picks the popup, the popup's command
// picks the action, and the action travels as a message: a failed upload shows StoppedUpload,
// CMD_RESUME_UPLOAD becomes Resume, and WM_UPLOAD_EVENT carries it to DispatchUploadEvent by way
// of OnCompletion.
void CMainDlg::OnTransferChosen(const std::shared_ptr<CDownloadInfo>& download,
                                const std::shared_ptr<CUploadInfo>& upload) {
  // The cast gives both branches the common base type, since the two record pointers don't convert
  // to each other. When both records are null the result is null and nothing happens.
  TransferRecord* item = download ? static_cast<TransferRecord*>(download.get()) : upload.get();
  if (!item) return;
  PopupType popup;
  switch (item->state) {
    case TransferState::Running:
    case TransferState::Waiting:
      popup = download ? PopupType::RunningDownload : PopupType::RunningUpload;
      break;
    case TransferState::Paused:
    case TransferState::Failed:
      popup = download ? PopupType::StoppedDownload : PopupType::StoppedUpload;
      break;
    case TransferState::Finished:
      popup = download ? PopupType::FinishedDownload : PopupType::FinishedUpload;
      break;
    default: return;
  }
  std::optional<TransferAction> action;
  switch (ShowFinderPopup(*this, popup)) {
    case CMD_DELETE: action = TransferAction::Delete; break;
    case CMD_PAUSE: action = TransferAction::Pause; break;
    case CMD_RESUME_DOWNLOAD:
    case CMD_RESUME_UPLOAD: action = TransferAction::Resume; break;
    case CMD_PLAY: {
      const std::u16string path = item->VideoPath();
      const auto file = platform::HostPath(path);
      std::error_code error;
      // With the error_code overload a missing or unreadable path gives false instead of throwing,
      // so it ends in the message like a path that HostPath can't convert.
      if (!file || !std::filesystem::is_regular_file(*file, error)) {
        ShowMessagePopup(*this, Format(u"文件未发现！\r\n%s", path));
      } else {
        PlayVideoChecked(item->title, path, PlayMode::LocalFile, std::nullopt);
      }
      // Playing changes nothing about the transfer, so no event is sent and `action` stays empty.
      return;
    }
    default: return;
  }
  // The payload holds the shared pointer under its own record type rather than the base, so the
  // type in it matches the event id sent with it.
  const platform::Payload payload =
      download ? platform::Payload(download) : platform::Payload(upload);
  mailbox().Send({.id = download ? WM_DOWNLOAD_EVENT : WM_UPLOAD_EVENT,
                  .value = static_cast<int>(*action),
                  .payload = payload});
}

// Needs a loaded detail, which it dereferences at once. OnSkinCommand makes sure of one before it
// opens the share menu.
void CMainDlg::ShareVideoBySms() {
  const CVideoDetail& video = *CDataCenter::GetInstance().video_detail.detail;
  // Without a word the tap would seem to have done nothing.
  if (BuildShareCommand({.body = ShareText(video.title, video.sms_share_url)}) != 0) {
    ShowMessagePopup(*this, u"短信程序不可用");
  }
}

}  // namespace vemla
