// The sub-models that replies fill. Each keeps its last reply until the next one of its kind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/model/account_records.h"
#include "client/model/content_records.h"
#include "client/model/play_stat.h"
#include "client/model/record_list.h"
#include "client/model/reply_status.h"
#include "client/model/request_info.h"
#include "client/model/transfer_records.h"

namespace vemla {

template <class Record>
struct ListModel : ReplyModel {
  RecordList<Record> items;
};

/// Page 0 replaces the items and later pages are appended.
template <class Record>
struct PagedListModel : ListModel<Record> {
  CPageInfo paging;
};

enum class VideoListKind { Channel = 0, Featured = 1, Search = 2, Ranking = 3, None = 4 };

struct QueryPair {
  std::u16string key;
  std::u16string value;

  bool operator==(const QueryPair&) const = default;
};

/// The one list that the featured, channel, search and ranking replies take turns to fill.
struct CVideoListModel : PagedListModel<CVideoInfo> {
  VideoListKind kind = VideoListKind::None;
  OptionalText type_text;  ///< The channel's id, or the featured list's "type".
  /// The keyword of the search whose results the list holds; none for another list.
  OptionalText searched;

  /// Whether the list is the one that the request asks for, whichever page of it came last.
  bool Holds(const CRequestInfo& request) const;

  /// What a details request adds to tell the service from which list the video was chosen; none
  /// for the ranking list, and none for a list that the reply didn't name.
  std::optional<QueryPair> DetailOrigin() const;
};

struct CVideoCountModel {
  std::int64_t featured_total = 0;
  std::int64_t search_total = 0;
};

struct CColumnListModel : ListModel<CColumnInfo> {
  /// Null when no channel has exactly that id.
  std::shared_ptr<CColumnInfo> FindItemById(const OptionalText& id) const;
};

struct CVideoDetailModel : ReplyModel {
  /// Never null. A reply brings a new record, so a late picture can't land on another video.
  std::shared_ptr<CVideoDetail> detail = std::make_shared<CVideoDetail>();
  CPlayStatInfo play_stat;
};

struct CRelatedListModel : ListModel<CRelatedVideoInfo> {};
struct CCommentListModel : PagedListModel<CCommentInfo> {};
struct CWapLinkListModel : ListModel<CWapLink> {};

struct CKeywordListModel : ReplyModel {
  std::vector<std::u16string> keywords;
};

enum class VideoAction { None = 0, Comment = 1, Share = 2, Dig = 3, Bury = 4, AddFavorite = 5 };

struct CActionResultModel : ReplyModel {
  VideoAction action = VideoAction::None;
  OptionalText result;
};

/// The playable address that a video's address answered with.
struct CFetchedTextModel : CModelBase {
  OptionalText text;
};

struct CAuthCodeModel : CModelBase {
  Bytes picture;
};

struct CRegisterModel : ReplyModel {
  OptionalText result;
  CRegisterResult checks;
};

struct CLoginModel : ReplyModel {
  OptionalText result;
  CUserInfo user;
  CLoginInfo remembered;

  /// Loads the remembered login.
  CLoginModel();
  /// Stores the remembered login for the next run. When it can't be stored, the next run won't
  /// sign in by itself, and the login no longer says that it will.
  bool SaveLoginInfo();
};

struct CCurrentUser {
  bool signed_in = false;
  OptionalText user_id;
};

struct CMySpaceModel : ReplyModel {
  OptionalText status;
  /// Never null. A reply brings a new record, so a late picture can't land on another user.
  std::shared_ptr<CMySpaceUser> user = std::make_shared<CMySpaceUser>();
};

struct CFavoriteListModel : PagedListModel<CVideoInfo> {
  OptionalText status;
};

enum class MyUploadKind { Published = 0, Processing = 1, Failed = 2 };

struct CMyUploadListModel : PagedListModel<CMyUploadInfo> {
  OptionalText status;
  MyUploadKind kind = MyUploadKind::Published;
};

struct CUploadAddressModel : ReplyModel {
  CUploadAddress address;
};

struct CUpgradeModel : ReplyModel {
  CUpgradeInfo info;
};

}  // namespace vemla
