// The descriptor of one thing that the user asked for. It doubles as an entry of the history.
#pragma once

#include "client/model/vocabulary.h"

namespace vemla {

enum class PageType {
  None = 0,  ///< Showing it closes the client.
  Loading = 1,
  Featured = 2,
  Channels = 3,
  VideoList = 4,
  VideoDetail = 5,
  Login = 6,
  Register = 7,
  MySpace = 8,
  MailShare = 9,
  Search = 10,
  Upload = 11,
  MyUploads = 12,
  Favorites = 13,
  History = 14,
  Comments = 15,
  PostComment = 16,
  Downloads = 17,
  UploadManager = 18,
  UpgradeDownload = 19,
  About = 20,
  Settings = 21,
};

enum class RequestType {
  None = 0,
  SignIn = 1,
  Index = 2,
  ColumnCate = 4,
  Column = 6,
  ItemInfo = 7,
  Login = 9,
  Register = 10,
  RegisterPage = 11,  ///< Only names a page.
  MySpace = 12,
  Share = 13,
  RankingList = 15,
  Search = 16,
  UploadSuccess = 17,
  Uploading = 18,
  UploadFail = 19,
  AddFavor = 21,
  Dig = 22,
  Bury = 23,
  MyFavor = 24,
  HistoryPage = 26,  ///< Only names a page.
  GetComment = 27,
  PutComment = 29,
  Related = 30,
  Update = 32,
  ClearCache = 33,
  PlayVideoStat = 34,
  Logout = 35,
  UrlFetch = 36,
};

/// Each holder has a copy of its own. Whether a finished request may still report is not here: it
/// belongs to the task that runs it, since another thread clears it.
struct CRequestInfo {
  PageType page_type = PageType::None;
  RequestType request_type = RequestType::None;
  OptionalText params;  ///< URL-encoded already; for UrlFetch, the whole address.
  /// Which list of its kind a list request asks for: the channel's id or the search's keyword,
  /// as given.
  OptionalText list_key;
  /// For a video's details, the list it was chosen from as "key=value", which its play statistic
  /// repeats: kept here, since Back runs the request again without its builder.
  OptionalText stat_extra;
  int list_position = 0;  ///< Where the page's list stood when the user left it.

  /// For a second use of the descriptor; the list position stays.
  void Clear() {
    page_type = PageType::None;
    request_type = RequestType::None;
    params.reset();
    list_key.reset();
    stat_extra.reset();
  }

  bool operator==(const CRequestInfo&) const = default;
};

}  // namespace vemla
