#include "client/net/record_readers.h"

#include <algorithm>
#include <limits>

namespace vemla {
namespace {

constexpr auto kAnsi = CodePage::Ansi;
constexpr auto kUtf8 = CodePage::Utf8;

/// The member that the keys name, unless it is missing or null.
const Json::Value* Present(const Json::Value& value, const char* key, const char* second) {
  const Json::Value* member = FindMember(value, key, second);
  return member && !member->isNull() ? member : nullptr;
}

constexpr Field<CReplyStatus> kReplyStatus[] = {
    {"sys_code", &CReplyStatus::sys_code, kAnsi},
    {"business_code", &CReplyStatus::business_code, kAnsi},
    {"debug", &CReplyStatus::debug, kUtf8},
};

constexpr Field<CSessionInfo> kSession[] = {
    {"ci", &CSessionInfo::ci, kAnsi},
    {"sessionid", &CSessionInfo::session_id, kAnsi},
    {"timestamp", &CSessionInfo::timestamp, kAnsi},
    {"pn", &CSessionInfo::pn, kAnsi},
};

template <class Record>
constexpr Field<Record> kVideoRecordFields[] = {
    {"itemid", &Record::item_id, kAnsi}, {"origin", &Record::origin, kAnsi},
    {"ishd", &Record::is_hd, kAnsi},     {"picurl", &Record::picture_url, kAnsi},
    {"title", &Record::title, kUtf8},
};

constexpr Field<CVideoInfo> kVideo[] = {
    kVideoRecordFields<CVideoInfo>[0],
    kVideoRecordFields<CVideoInfo>[1],
    kVideoRecordFields<CVideoInfo>[2],
    kVideoRecordFields<CVideoInfo>[3],
    kVideoRecordFields<CVideoInfo>[4],
    { "totaltime", &CVideoInfo::total_time, kAnsi },
    { "playtimes", &CVideoInfo::play_times, kAnsi },
    { "level", &CVideoInfo::level, kAnsi },
};

constexpr Field<CMyUploadInfo> kMyUpload[] = {
    kVideoRecordFields<CMyUploadInfo>[0],
    kVideoRecordFields<CMyUploadInfo>[1],
    kVideoRecordFields<CMyUploadInfo>[2],
    kVideoRecordFields<CMyUploadInfo>[3],
    kVideoRecordFields<CMyUploadInfo>[4],
    { "playtimes", &CMyUploadInfo::play_times, kAnsi },
    { "pubdate", &CMyUploadInfo::publish_date, kUtf8 },
    { "videostatus", &CMyUploadInfo::video_status, kAnsi },
    { "check", &CMyUploadInfo::check, kAnsi },
};

constexpr Field<CVideoDetail> kVideoDetail[] = {
    {"picurl", &CVideoDetail::picture_url, kAnsi},
    {"title", &CVideoDetail::title, kUtf8},
    {"podcast", &CVideoDetail::podcast, kUtf8},
    {"level", &CVideoDetail::level, kAnsi},
    {"totaltime", &CVideoDetail::total_time, kAnsi},
    {"playtimes", &CVideoDetail::play_times, kAnsi},
    {"digcount", &CVideoDetail::dig_count, kAnsi},
    {"fluency_url", &CVideoDetail::fluency_url, kAnsi},
    {"fluency_url_size", &CVideoDetail::fluency_url_size, kAnsi},
    {"clear_url", &CVideoDetail::clear_url, kAnsi},
    {"clear_url_size", &CVideoDetail::clear_url_size, kAnsi},
    {"downloadurl", &CVideoDetail::download_url, kAnsi},
    {"downloadurl_size", &CVideoDetail::download_url_size, kAnsi},
    {"description", &CVideoDetail::description, kUtf8},
    {"tags", &CVideoDetail::tags, kUtf8},
    {"itemid", &CVideoDetail::item_id, kAnsi},
    {"origin", &CVideoDetail::origin, kAnsi},
    {"columnid", &CVideoDetail::column_id, kAnsi},
    {"fluency_transcode", &CVideoDetail::fluency_transcode, kAnsi},
    {"clear_transcode", &CVideoDetail::clear_transcode, kAnsi},
    {"emailshareurl", &CVideoDetail::email_share_url, kAnsi},
    {"smsshareurl", &CVideoDetail::sms_share_url, kAnsi},
};

constexpr Field<CColumnInfo> kColumn[] = {
    {"columnid", &CColumnInfo::id, kAnsi},
    {"title", &CColumnInfo::title, kUtf8},
    {"iconurl", &CColumnInfo::picture_url, kAnsi},
    {"focusiconurl", &CColumnInfo::focus_icon_url, kAnsi},
};

constexpr Field<CCommentInfo> kComment[] = {
    {"content", &CCommentInfo::content, kUtf8},
    {"userid", &CCommentInfo::user_id, kAnsi},
    {"username", &CCommentInfo::user_name, kUtf8},
    {"publish_time", &CCommentInfo::publish_time, kUtf8},
    {"nickname", &CCommentInfo::nickname, kUtf8},
    {"mothered", &CCommentInfo::mothered, kUtf8},
    {"commentid", &CCommentInfo::comment_id, kAnsi},
    {"userpic", &CCommentInfo::picture_url, kAnsi},
};

constexpr Field<CWapLink> kWapLink[] = {
    {"wapurl", &CWapLink::url, kAnsi},
    {"title", &CWapLink::title, kUtf8},
};

constexpr Field<CRegisterResult> kRegisterResult[] = {
    {"emailStatus", &CRegisterResult::email_status, kAnsi},
    {"nicknameStatus", &CRegisterResult::nickname_status, kAnsi},
    {"pwdStatus", &CRegisterResult::password_status, kAnsi},
    {"userid", &CRegisterResult::user_id, kAnsi},
};

constexpr Field<CUpgradeInfo> kUpgrade[] = {
    {"version", &CUpgradeInfo::version, kAnsi},
    {"timestamp", &CUpgradeInfo::timestamp, kUtf8},
    {"newfeatures", &CUpgradeInfo::new_features, kUtf8},
    {"downloadurl", &CUpgradeInfo::download_url, kAnsi},
};

constexpr Field<CUploadAddress> kUploadAddress[] = {
    {"uploadurl", &CUploadAddress::upload_url, kAnsi},
    {"type", &CUploadAddress::type, kAnsi},
};

constexpr Field<CUserInfo> kUser[] = {
    {"nickname", &CUserInfo::nickname, kUtf8},
    {"username", &CUserInfo::user_name, kUtf8},
    {"userpic", &CUserInfo::picture_url, kAnsi},
    {"userid", &CUserInfo::user_id, kAnsi},
};

constexpr Field<CMySpaceUser> kMySpaceUser[] = {
    {"picurl", &CMySpaceUser::picture_url, kAnsi},
    {"nickname", &CMySpaceUser::nickname, kUtf8},
    {"email", &CMySpaceUser::email, kUtf8},
    {"userid", &CMySpaceUser::user_id, kUtf8},
    {"username", &CMySpaceUser::user_name, kUtf8},
    {"birthday", &CMySpaceUser::birthday, kUtf8},
    {"sex", &CMySpaceUser::sex, kUtf8},
    {"regdate", &CMySpaceUser::register_date, kUtf8},
    {"lastlogintime", &CMySpaceUser::last_login_time, kUtf8},
};

}  // namespace

const Fields<CReplyStatus> kReplyStatusFields = kReplyStatus;
const Fields<CSessionInfo> kSessionFields = kSession;
const Fields<CVideoInfo> kVideoFields = kVideo;
const Fields<CVideoDetail> kVideoDetailFields = kVideoDetail;
const Fields<CRelatedVideoInfo> kRelatedVideoFields = kVideoRecordFields<CRelatedVideoInfo>;
const Fields<CMyUploadInfo> kMyUploadFields = kMyUpload;
const Fields<CColumnInfo> kColumnFields = kColumn;
const Fields<CCommentInfo> kCommentFields = kComment;
const Fields<CWapLink> kWapLinkFields = kWapLink;
const Fields<CRegisterResult> kRegisterResultFields = kRegisterResult;
const Fields<CUpgradeInfo> kUpgradeFields = kUpgrade;
const Fields<CUploadAddress> kUploadAddressFields = kUploadAddress;
const Fields<CUserInfo> kUserFields = kUser;
const Fields<CMySpaceUser> kMySpaceUserFields = kMySpaceUser;

const Json::Value* FindMember(const Json::Value& value, const char* key, const char* second) {
  if (!value.isObject()) return nullptr;
  const Json::Value* member = value.find(key, key + std::char_traits<char>::length(key));
  return member && second ? FindMember(*member, second) : member;
}

JsonRead ReadJsonNarrowText(const Json::Value& value, const char* key, const char* second,
                            std::optional<std::string>& out) {
  out.reset();
  const Json::Value* member = Present(value, key, second);
  if (!member) return JsonRead::Missing;
  if (!member->isString()) return JsonRead::NotText;
  std::string bytes = member->asString();
  if (bytes.empty()) return JsonRead::Unusable;
  out = std::move(bytes);
  return JsonRead::Ok;
}

JsonRead ReadJsonText(const Json::Value& value, const char* key, const char* second,
                      OptionalText& out, CodePage page) {
  out.reset();
  std::optional<std::string> bytes;
  if (const auto read = ReadJsonNarrowText(value, key, second, bytes); read != JsonRead::Ok) {
    return read;
  }
  out = NonEmpty(Decode(*bytes, page));
  return out ? JsonRead::Ok : JsonRead::Unusable;
}

JsonRead ReadJsonInt(const Json::Value& value, const char* key, const char* second,
                     std::int64_t& out) {
  const Json::Value* member = Present(value, key, second);
  if (!member) return JsonRead::Missing;
  // A real number, even a whole one, is no integer here.
  const bool integer = member->type() == Json::intValue || member->type() == Json::uintValue;
  // Byte positions pass 2 GiB; a reader of a narrower number checks its range itself.
  if (!integer || !member->isInt64()) return JsonRead::Unusable;
  out = member->asInt64();
  return JsonRead::Ok;
}

std::optional<std::int64_t> ReadNumberText(const Json::Value& value, const char* key) {
  std::optional<std::string> text;
  if (ReadJsonNarrowText(value, key, nullptr, text) != JsonRead::Ok) return std::nullopt;
  const auto number = LeadingInteger(FromUtf8(*text));
  return std::clamp<std::int64_t>(number, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
}

CPageInfo ReadPageInfo(const Json::Value& reply) {
  CPageInfo paging;
  if (const auto page = ReadNumberText(reply, "page")) paging.page = static_cast<int>(*page);
  if (const auto count = ReadNumberText(reply, "pagecount")) paging.SetPageCount(*count);
  return paging;
}

JsonRead ReadKeywords(const Json::Value& reply, std::vector<std::u16string>& target) {
  const Json::Value* keys = FindMember(reply, "keys");
  if (!keys || !keys->isArray()) return JsonRead::Missing;
  for (const Json::Value& key : *keys) {
    if (key.isString()) target.push_back(FromUtf8(key.asString()));
  }
  return JsonRead::Ok;
}

}  // namespace vemla
