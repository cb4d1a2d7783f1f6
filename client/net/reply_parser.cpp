#include "client/net/reply_parser.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include <json/reader.h>

#include "client/net/record_readers.h"

namespace vemla {
namespace {

/// Deeper replies are refused rather than read on a stack that may not hold them.
constexpr int kMaxNesting = 64;

/// Whatever was asked, a reply with one of these business codes carries an upgrade offer.
constexpr std::int64_t kUpgradeOfferCodes[] = {3, 4};
/// The business codes under which a reply's payload is read.
constexpr std::int64_t kPayloadCodes[] = {0, 3, 5};

bool IsAmong(std::int64_t code, std::span<const std::int64_t> codes) {
  return std::ranges::find(codes, code) != codes.end();
}

bool IsCode(const OptionalText& code, std::int64_t value) {
  return code && LeadingInteger(*code) == value;
}

OptionalText ReadAnsi(const Json::Value& reply, const char* key) {
  OptionalText text;
  static_cast<void>(ReadJsonText(reply, key, nullptr, text, CodePage::Ansi));
  return text;
}

/// Reads the envelope into the status and tells whether the payload is to be read.
bool ReadEnvelope(CDataCenter& model, const Json::Value& reply, CReplyStatus& status) {
  status = ReadRecord(reply, kReplyStatusFields);
  if (status.sys_code && LeadingInteger(*status.sys_code) != 0) return false;
  if (!status.business_code) return true;
  const auto business = LeadingInteger(*status.business_code);
  if (IsAmong(business, kUpgradeOfferCodes)) {
    const Json::Value* offer = FindMember(reply, "updateinfo");
    model.upgrade.info = offer ? ReadRecord(*offer, kUpgradeFields) : CUpgradeInfo();
  }
  return IsAmong(business, kPayloadCodes);
}

RequestResult ListResult(JsonRead read) {
  return read == JsonRead::Ok ? RequestResult::Ok : RequestResult::Empty;
}

/// Page 0 replaces the records and later pages are appended. `before_list` runs once the reply
/// is known to offer a page.
template <class Record, class BeforeList>
RequestResult ReadPaged(const Json::Value& reply, PagedListModel<Record>& model, const char* key,
                        Fields<Record> fields, BeforeList before_list) {
  model.paging = ReadPageInfo(reply);
  if (model.paging.page_count == 0 || model.paging.page == 0) model.items.Clear();
  if (model.paging.page_count == 0) return RequestResult::Empty;
  before_list();
  return ListResult(ReadList(reply, key, fields, model.items));
}

template <class Record>
RequestResult ReadPaged(const Json::Value& reply, PagedListModel<Record>& model, const char* key,
                        Fields<Record> fields) {
  return ReadPaged(reply, model, key, fields, [] {});
}

template <class Record>
RequestResult ReplaceList(const Json::Value& reply, ListModel<Record>& model, const char* key,
                          Fields<Record> fields) {
  model.items.Clear();
  return ListResult(ReadList(reply, key, fields, model.items));
}

/// The lists of the signed-in user answer with a "status" of their own, 1 for a list.
bool ReadListStatus(const Json::Value& reply, OptionalText& status) {
  status = ReadAnsi(reply, "status");
  return !status || IsCode(status, 1);
}

void SetTotal(const Json::Value& reply, const char* key, std::int64_t& total) {
  if (const auto number = ReadNumberText(reply, key)) total = *number;
}

RequestResult ReadSignIn(CDataCenter& model, const Json::Value& reply, ReplyType) {
  model.identity.session = ReadRecord(reply, kSessionFields);
  // A second sign-in brings the channels again: they replace the ones listed.
  if (const Json::Value* columns = FindMember(reply, "columns"); columns && columns->isArray()) {
    ReplaceList(reply, model.columns, "columns", kColumnFields);
  }
  return RequestResult::Ok;
}

RequestResult ReadVideoList(CDataCenter& model, const Json::Value& reply, ReplyType type) {
  auto& list = model.video_list;
  // A search's keyword is its request's: the request that applied the reply names it.
  list.searched.reset();
  if (type == ReplyType::Search) {
    // Even a search without a page is one: its empty list is not the one before.
    list.kind = VideoListKind::Search;
    list.type_text.reset();
  }
  switch (type) {
    case ReplyType::Index:
      return ReadPaged(reply, list, "items", kVideoFields, [&] {
        list.kind = VideoListKind::Featured;
        list.type_text = ReadAnsi(reply, "type");
        SetTotal(reply, "totalvideo", model.video_count.featured_total);
      });
    case ReplyType::Column:
      return ReadPaged(reply, list, "items", kVideoFields, [&] {
        list.kind = VideoListKind::Channel;
        list.type_text = ReadAnsi(reply, "columnid");
      });
    case ReplyType::Search:
      return ReadPaged(reply, list, "items", kVideoFields,
                       [&] { SetTotal(reply, "total", model.video_count.search_total); });
    default:
      list.paging = {.page = 0, .page_count = 1};
      list.items.Clear();
      list.kind = VideoListKind::Ranking;
      list.type_text.reset();
      return ListResult(ReadList(reply, "items", kVideoFields, list.items));
  }
}

/// The tab that the reply is for, also when its envelope keeps the payload out.
void NameUploadTab(CDataCenter& model, ReplyType type) {
  model.my_uploads.kind = static_cast<MyUploadKind>(static_cast<int>(type) -
                                                    static_cast<int>(ReplyType::UploadSuccess));
}

RequestResult ReadMyUploads(CDataCenter& model, const Json::Value& reply, ReplyType) {
  auto& uploads = model.my_uploads;
  if (!ReadListStatus(reply, uploads.status)) return RequestResult::Ok;
  return ReadPaged(reply, uploads, "items", kMyUploadFields);
}

RequestResult ReadAction(CDataCenter& model, const Json::Value& reply, const char* key,
                         VideoAction action) {
  auto& result = model.action_result;
  result.action = action;
  result.result = ReadAnsi(reply, key);
  return RequestResult::Ok;
}

void SignIn(CDataCenter& model, const OptionalText& user_id) {
  model.current_user.signed_in = true;
  model.current_user.user_id = user_id;
}

RequestResult ReadColumns(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ReplaceList(reply, model.columns, "columns", kColumnFields);
}

RequestResult ReadItemInfo(CDataCenter& model, const Json::Value& reply, ReplyType) {
  auto& details = model.video_detail;
  details.detail = std::make_shared<CVideoDetail>(ReadRecord(reply, kVideoDetailFields));
  details.play_stat.item_id = details.detail->item_id;
  details.play_stat.fluency_transcode = details.detail->fluency_transcode;
  details.play_stat.clear_transcode = details.detail->clear_transcode;
  return RequestResult::Ok;
}

RequestResult ReadRelated(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ReplaceList(reply, model.related, "items", kRelatedVideoFields);
}

RequestResult ReadKeywordList(CDataCenter& model, const Json::Value& reply, ReplyType) {
  model.keywords.keywords.clear();
  return ListResult(ReadKeywords(reply, model.keywords.keywords));
}

RequestResult ReadRegister(CDataCenter& model, const Json::Value& reply, ReplyType) {
  auto& registration = model.registration;
  registration.result = ReadAnsi(reply, "result");
  registration.checks = ReadRecord(reply, kRegisterResultFields);
  if (IsCode(registration.result, 1)) SignIn(model, registration.checks.user_id);
  return RequestResult::Ok;
}

RequestResult ReadLogin(CDataCenter& model, const Json::Value& reply, ReplyType) {
  auto& login = model.login;
  login.result = ReadAnsi(reply, "result");
  const Json::Value* user = FindMember(reply, "user");
  login.user = user ? ReadRecord(*user, kUserFields) : CUserInfo();
  if (IsCode(login.result, 1)) SignIn(model, login.user.user_id);
  return RequestResult::Ok;
}

RequestResult ReadComments(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ReadPaged(reply, model.comments, "data", kCommentFields);
}

RequestResult ReadUpdate(CDataCenter& model, const Json::Value& reply, ReplyType) {
  model.upgrade.info = ReadRecord(reply, kUpgradeFields);
  return RequestResult::Ok;
}

RequestResult ReadFavorites(CDataCenter& model, const Json::Value& reply, ReplyType) {
  if (!ReadListStatus(reply, model.favorites.status)) return RequestResult::Ok;
  return ReadPaged(reply, model.favorites, "items", kVideoFields);
}

RequestResult ReadMySpace(CDataCenter& model, const Json::Value& reply, ReplyType) {
  auto& space = model.my_space;
  space.status = ReadAnsi(reply, "status");
  if (space.status && !IsCode(space.status, 0)) return RequestResult::Ok;
  const Json::Value* user = FindMember(reply, "user");
  space.user =
      std::make_shared<CMySpaceUser>(user ? ReadRecord(*user, kMySpaceUserFields) : CMySpaceUser());
  return RequestResult::Ok;
}

RequestResult ReadWapLinks(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ListResult(ReadList(reply, "items", kWapLinkFields, model.wap_links.items));
}

RequestResult ReadUploadAddress(CDataCenter& model, const Json::Value& reply, ReplyType) {
  model.upload_address.address = ReadRecord(reply, kUploadAddressFields);
  return RequestResult::Ok;
}

template <VideoAction kAction>
RequestResult ReadActionStatus(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ReadAction(model, reply, "status", kAction);
}

RequestResult ReadComment(CDataCenter& model, const Json::Value& reply, ReplyType) {
  return ReadAction(model, reply, "auth", VideoAction::Comment);
}

/// What a reply type fills: the envelope that every reply has, read first, and the payload,
/// read when the envelope lets it.
struct ReplyRow {
  CReplyStatus& (*envelope)(CDataCenter&);
  RequestResult (*read)(CDataCenter&, const Json::Value&, ReplyType);
  /// What the reply tells before its envelope is looked at.
  void (*first)(CDataCenter&, ReplyType) = nullptr;
};

template <auto kModel>
CReplyStatus& EnvelopeOf(CDataCenter& model) {
  return (model.*kModel).reply_status;
}

template <auto kModel>
constexpr ReplyRow Reply(RequestResult (*read)(CDataCenter&, const Json::Value&, ReplyType)) {
  return {&EnvelopeOf<kModel>, read};
}

constexpr ReplyRow kMyUploads = {&EnvelopeOf<&CDataCenter::my_uploads>, &ReadMyUploads,
                                 &NameUploadTab};

// In the order of ReplyType.
constexpr ReplyRow kReplies[] = {
    Reply<&CDataCenter::identity>(&ReadSignIn),
    Reply<&CDataCenter::video_list>(&ReadVideoList),
    Reply<&CDataCenter::columns>(&ReadColumns),
    Reply<&CDataCenter::video_list>(&ReadVideoList),
    Reply<&CDataCenter::video_detail>(&ReadItemInfo),
    Reply<&CDataCenter::video_list>(&ReadVideoList),
    Reply<&CDataCenter::related>(&ReadRelated),
    Reply<&CDataCenter::video_list>(&ReadVideoList),
    Reply<&CDataCenter::keywords>(&ReadKeywordList),
    Reply<&CDataCenter::registration>(&ReadRegister),
    Reply<&CDataCenter::login>(&ReadLogin),
    Reply<&CDataCenter::comments>(&ReadComments),
    Reply<&CDataCenter::action_result>(&ReadComment),
    Reply<&CDataCenter::upgrade>(&ReadUpdate),
    Reply<&CDataCenter::action_result>(&ReadActionStatus<VideoAction::Share>),
    Reply<&CDataCenter::action_result>(&ReadActionStatus<VideoAction::Dig>),
    Reply<&CDataCenter::action_result>(&ReadActionStatus<VideoAction::Bury>),
    Reply<&CDataCenter::action_result>(&ReadActionStatus<VideoAction::AddFavorite>),
    Reply<&CDataCenter::favorites>(&ReadFavorites),
    kMyUploads,
    kMyUploads,
    kMyUploads,
    Reply<&CDataCenter::my_space>(&ReadMySpace),
    Reply<&CDataCenter::wap_links>(&ReadWapLinks),
    Reply<&CDataCenter::upload_address>(&ReadUploadAddress),
};
static_assert(std::size(kReplies) == static_cast<std::size_t>(ReplyType::UploadAddress) + 1);

RequestResult Read(CDataCenter& model, const Json::Value& reply, ReplyType type) {
  const ReplyRow& row = kReplies[static_cast<int>(type)];
  if (row.first) row.first(model, type);
  if (!ReadEnvelope(model, reply, row.envelope(model))) return RequestResult::Ok;
  return row.read(model, reply, type);
}

/// True for a non-zero number, a non-empty text, array or object, and true itself.
bool IsTrue(const Json::Value& value) {
  switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: return value.asDouble() != 0;
    case Json::stringValue: return !value.asString().empty();
    case Json::booleanValue: return value.asBool();
    case Json::arrayValue:
    case Json::objectValue: return !value.empty();
    case Json::nullValue: break;
  }
  return false;
}

/// The reply's "result", or null when the body is missing or is no JSON object.
std::optional<Json::Value> UploadResult(std::optional<std::string_view> body, UploadReply& error,
                                        Json::Value& reply) {
  error = UploadReply::NoBody;
  if (!body) return std::nullopt;
  error = UploadReply::Refused;
  auto parsed = ParseReplyBody(*body);
  if (!parsed) return std::nullopt;
  reply = std::move(*parsed);
  const Json::Value* result = FindMember(reply, "result");
  return result && !result->isNull() ? std::optional(*result) : Json::Value();
}

}  // namespace

std::optional<Json::Value> ParseReplyBody(std::string_view body) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = kMaxNesting;
  builder["collectComments"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  try {
    if (!reader->parse(body.data(), body.data() + body.size(), &root, nullptr)) {
      return std::nullopt;
    }
  } catch (const Json::Exception&) {
    return std::nullopt;
  }
  return root.isObject() ? std::optional(std::move(root)) : std::nullopt;
}

RequestResult ApplyReply(CDataCenter& model, const Json::Value& reply, ReplyType type) {
  if (!reply.isObject()) return RequestResult::Failed;
  if (static_cast<int>(type) < 0 || type > ReplyType::UploadAddress) return RequestResult::Ok;
  try {
    return Read(model, reply, type);
  } catch (const Json::Exception&) {
    // The readers look at each value's kind first; a reply that gets past them is no reply.
    return RequestResult::Failed;
  }
}

RequestResult ParseResponse(CDataCenter& model, std::optional<std::string_view> body,
                            ReplyType type) {
  if (!body) return RequestResult::Failed;
  const auto reply = ParseReplyBody(*body);
  return reply ? ApplyReply(model, *reply, type) : RequestResult::Failed;
}

UploadReply ParseUploadCheckReply(std::optional<std::string_view> body) {
  UploadReply error;
  Json::Value reply;
  const auto result = UploadResult(body, error, reply);
  if (!result) return error;
  if (result->isNull()) return UploadReply::NoBody;
  return IsTrue(*result) ? UploadReply::Accepted : UploadReply::Refused;
}

UploadReply ParseUploadTicketReply(std::optional<std::string_view> body, CUploadTicket& ticket) {
  UploadReply error;
  Json::Value reply;
  const auto result = UploadResult(body, error, reply);
  if (!result) return error;
  ticket = {};
  if (result->isNull()) return UploadReply::Refused;
  if (!IsTrue(*result)) return UploadReply::Rejected;
  ticket.token = ReadAnsi(reply, "token");
  ticket.url = ReadAnsi(reply, "url");
  ticket.server_ip = ReadAnsi(reply, "serverIp");
  ticket.mps_url = ReadAnsi(reply, "mpsUrl");
  std::int64_t item_id = 0;
  if (ReadJsonInt(reply, "itemId", nullptr, item_id) == JsonRead::Ok &&
      std::in_range<int>(item_id)) {
    ticket.item_id = static_cast<int>(item_id);
  }
  return UploadReply::Accepted;
}

UploadReply ParseUploadStepReply(std::optional<std::string_view> body, CUploadStepStatus& step) {
  if (!body) return UploadReply::NoBody;
  const auto reply = ParseReplyBody(*body);
  if (!reply) return UploadReply::Refused;
  step = {};
  static_cast<void>(ReadJsonNarrowText(*reply, "status", nullptr, step.status));
  std::int64_t position = 0;
  if (ReadJsonInt(*reply, "pos", nullptr, position) == JsonRead::Ok) step.position = position;
  return UploadReply::Accepted;
}

}  // namespace vemla
