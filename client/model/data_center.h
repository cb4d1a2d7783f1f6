// The client's whole data model. It belongs to the UI thread: a task reads and changes it only
// inside a call on that thread.
#pragma once

#include "client/model/client_identity.h"
#include "client/model/histories.h"
#include "client/model/reply_models.h"
#include "client/model/transfer_lists.h"

namespace vemla {

class CDataCenter {
 public:
  /// The first call builds the model and loads the local tables.
  static CDataCenter& GetInstance();
  /// Closes the transfer lists, then destroys the model. Nothing happens when there is none.
  static void DestroyInstance();

  CDataCenter(const CDataCenter&) = delete;
  CDataCenter& operator=(const CDataCenter&) = delete;

  /// For logout: closes the user's uploads and forgets who it was, profile and picture included.
  void ClearCurrentUser();

  CClientIdentity identity;
  CUpgradeModel upgrade;

  CVideoListModel video_list;
  CVideoCountModel video_count;
  CColumnListModel columns;
  CKeywordListModel keywords;
  CWapLinkListModel wap_links;

  CVideoDetailModel video_detail;
  CRelatedListModel related;
  CCommentListModel comments;
  CActionResultModel action_result;
  CFetchedTextModel fetched_text;

  CAuthCodeModel auth_code;
  CRegisterModel registration;
  CLoginModel login;
  CCurrentUser current_user;
  CMySpaceModel my_space;
  CFavoriteListModel favorites;
  CMyUploadListModel my_uploads;

  CWatchHistoryModel watch_history;
  CSearchHistory search_history;

  CDownloadManager downloads;
  CUploadManager uploads{current_user};
  CUploadAddressModel upload_address;

 private:
  CDataCenter() = default;
};

}  // namespace vemla
