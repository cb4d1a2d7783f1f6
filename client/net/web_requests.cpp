#include "client/net/web_requests.h"

#include <iterator>
#include <optional>

#include "client/model/data_center.h"
#include "client/model/url_encoding.h"
#include "client/net/connection_manager.h"
#include "client/net/reply_parser.h"
#include "client/net/task_messages.h"
#include "platform/core/settings.h"

namespace vemla {
namespace {

enum class Form {
  Query,            ///< The path, the session id and the parameters.
  Fixed,            ///< The path with the session id in its place; the parameters are not read.
  Bare,             ///< The path alone.
  WholeUrl,         ///< The parameters are the address.
  PostWithSession,  ///< A form of the session id and the parameters.
  PostParams,       ///< A form of the parameters alone.
};

enum class Reading { Parse, Picture, Text, Ignore };

enum class Report {
  Post,           ///< Unless a newer request superseded this one.
  PostAlways,     ///< Also then.
  SendOnSuccess,  ///< Only a stored reply, and unless superseded.
  None,
};

/// What an endpoint does with its applied reply beyond the reader of its type.
using AfterReply = void (*)(CDataCenter& model, const CRequestInfo& request, RequestResult result);

/// The ids that the service assigned are kept for the next run once it signed the client in.
void KeepClientIds(CDataCenter& model, const CRequestInfo&, RequestResult result) {
  if (result == RequestResult::Ok) model.identity.SaveClientIds();
}

/// The search's results name their keyword, which only the request knows: the parser left it
/// empty when it read them.
void NameSearchedKeyword(CDataCenter& model, const CRequestInfo& request, RequestResult) {
  if (model.video_list.kind == VideoListKind::Search && !model.video_list.searched) {
    model.video_list.searched = request.list_key;
  }
}

/// The details name the list they were chosen from in their play statistic, which only the
/// request knows, also when Back asks for them again.
void NameTheListOfTheStatistic(CDataCenter& model, const CRequestInfo& request, RequestResult) {
  model.video_detail.play_stat.extra_param = request.stat_extra;
}

/// The space of a user who signed in carries the nickname that the login gave, until the space
/// itself is read.
void NameTheUsersSpace(CDataCenter& model, const CRequestInfo&, RequestResult result) {
  const auto& login = model.login;
  if (result == RequestResult::Ok && login.result && LeadingInteger(*login.result) == 1) {
    model.my_space.user->nickname = login.user.nickname;
  }
}

struct EndpointRow {
  std::u16string_view path;
  Form form;
  std::optional<ReplyType> reply_type;  ///< What a parsed reply fills.
  std::optional<MessageKind> status;
  platform::MessageId message = 0;
  Report report = Report::Post;
  Reading reading = Reading::Parse;
  int value = 0;
  AfterReply after_reply = nullptr;
};

// In the order of Endpoint.
constexpr EndpointRow kEndpoints[] = {
    {u"/signin_complex", Form::PostParams, ReplyType::SignIn, MessageKind::SignIn, WM_SIGNIN_DONE,
     Report::PostAlways, Reading::Parse, 0, &KeepClientIds},
    {u"/ih?type=index", Form::Query, ReplyType::Index, MessageKind::Index, WM_LIST_DONE},
    {u"/columncate?sessionid=%s", Form::Fixed, ReplyType::ColumnCate, MessageKind::Columns,
     WM_COLUMNS_DONE},
    {u"/column", Form::Query, ReplyType::Column, MessageKind::Column, WM_LIST_DONE},
    {u"/iteminfo", Form::Query, ReplyType::ItemInfo, MessageKind::ItemInfo, WM_ITEMINFO_DONE,
     Report::Post, Reading::Parse, 0, &NameTheListOfTheStatistic},
    {u"/login", Form::PostWithSession, ReplyType::Login, MessageKind::Login, WM_LOGIN_DONE,
     Report::Post, Reading::Parse, 0, &NameTheUsersSpace},
    {u"/register", Form::PostWithSession, ReplyType::Register, MessageKind::Register,
     WM_REGISTER_DONE},
    {u"/myspace?sessionid=%s", Form::Fixed, ReplyType::MySpace, MessageKind::MySpace,
     WM_MYSPACE_DONE},
    {u"/share", Form::PostWithSession, ReplyType::Share, MessageKind::Share, WM_SHARE_DONE},
    {u"/rankinglist?sessionid=%s&pagesize=30", Form::Fixed, ReplyType::RankingList,
     MessageKind::Ranking, WM_LIST_DONE, Report::Post, Reading::Parse, 1},
    {u"/search", Form::Query, ReplyType::Search, MessageKind::Search, WM_LIST_DONE, Report::Post,
     Reading::Parse, 0, &NameSearchedKeyword},
    {u"/uploadsuccess", Form::Query, ReplyType::UploadSuccess, MessageKind::MyUploads,
     WM_LIST_DONE},
    {u"/uploading", Form::Query, ReplyType::Uploading, MessageKind::MyUploads, WM_LIST_DONE},
    {u"/uploadfail", Form::Query, ReplyType::UploadFail, MessageKind::MyUploads, WM_LIST_DONE},
    {u"/addfavor", Form::Query, ReplyType::AddFavor, MessageKind::AddFavor, WM_ADDFAVOR_DONE},
    {u"/dig", Form::Query, ReplyType::Dig, MessageKind::Dig, WM_DIG_DONE},
    {u"/bury", Form::Query, ReplyType::Bury, MessageKind::Bury, WM_BURY_DONE},
    {u"/myfavor", Form::Query, ReplyType::MyFavor, MessageKind::MyFavor, WM_LIST_DONE},
    {u"/getcomment", Form::Query, ReplyType::GetComment, MessageKind::Comments, WM_COMMENTS_DONE},
    {u"/putcomment", Form::PostWithSession, ReplyType::PutComment, MessageKind::PutComment,
     WM_PUTCOMMENT_DONE},
    {u"/related", Form::Query, ReplyType::Related, std::nullopt, WM_RELATED_DONE,
     Report::SendOnSuccess},
    {u"/update?sessionid=%s", Form::Fixed, ReplyType::Update, MessageKind::Update, WM_UPDATE_DONE},
    {u"/playvideostat", Form::Query, std::nullopt, std::nullopt, 0, Report::None, Reading::Ignore},
    {u"/logout?sessionid=%s", Form::Fixed, std::nullopt, std::nullopt, 0, Report::None,
     Reading::Ignore},
    {u"", Form::WholeUrl, std::nullopt, MessageKind::UrlFetch, WM_URL_FETCH_DONE, Report::Post,
     Reading::Text},
    {u"/authcode", Form::Bare, std::nullopt, MessageKind::AuthCode, WM_AUTHCODE_DONE, Report::Post,
     Reading::Picture},
};

static_assert(std::size(kEndpoints) == static_cast<std::size_t>(Endpoint::AuthCode) + 1);

const EndpointRow& RowOf(Endpoint endpoint) { return kEndpoints[static_cast<int>(endpoint)]; }

bool IsPost(Form form) { return form == Form::PostWithSession || form == Form::PostParams; }

}  // namespace

std::u16string ApiRoot() { return u"http://" + platform::ReadSettings().api_host; }

struct CWebRequest::Identity {
  std::u16string session_id;  ///< Encoded.
  std::u16string user_agent;
};

/// One try's exchange, with what it brought.
struct CWebRequest::Try {
  HttpCode code = HttpCode::Ok;
  Bytes body;
  std::optional<Json::Value> reply;
};

CWebRequest::Identity CWebRequest::ReadIdentity() const {
  Identity identity;
  ApplyOnUiThread([&] {
    const auto& client = CDataCenter::GetInstance().identity;
    identity.session_id = UrlEncodeWide(OrEmpty(client.session.session_id));
    identity.user_agent = OrEmpty(client.params.ua);
  });
  return identity;
}

RequestResult CWebRequest::Perform() {
  const EndpointRow& row = RowOf(endpoint_);
  if (!CConnectionManager::GetInstance().Connect()) return RequestResult::NoNetwork;
  const Identity identity = ReadIdentity();
  if (stopped()) return RequestResult::Stopped;

  const std::u16string params(OrEmpty(request().params));
  std::u16string url = ApiRoot();
  std::u16string form;
  switch (row.form) {
    case Form::Query:
      url +=
          Format(u"%s%ssessionid=%s&%s", row.path,
                 row.path.find(u'?') == row.path.npos ? u"?" : u"&", identity.session_id, params);
      break;
    case Form::Fixed: url += Format(row.path, identity.session_id); break;
    case Form::Bare: url += row.path; break;
    case Form::WholeUrl: url = params; break;
    case Form::PostWithSession:
      url += row.path;
      form = u"sessionid=" + identity.session_id + u"&" + params;
      break;
    case Form::PostParams:
      url += row.path;
      form = params;
      break;
  }
  const std::string body = Encode(form, CodePage::Ansi);
  const auto method = IsPost(row.form) ? HttpMethod::PostForm : HttpMethod::Get;

  for (int number = 1; number <= kTries; ++number) {
    // The proxy and the user agent may have changed since the last try.
    const auto user_agent = number == 1 ? identity.user_agent : ReadIdentity().user_agent;
    if (stopped()) return RequestResult::Stopped;
    const auto proxy = CConnectionManager::GetInstance().GetProxy();
    Try attempt;
    attempt.code =
        http_.Request(url, proxy, method, user_agent, body,
                      row.reading == Reading::Picture ? kMostPictureBytes : kMostReplyBytes);
    attempt.body = http_.TakeBody();
    if (attempt.code == HttpCode::Ok && row.reading == Reading::Parse) {
      attempt.reply = ParseReplyBody(AsChars(attempt.body));
    }
    if (!Conclude(attempt, number == kTries)) return RequestResult::Stopped;
    if (result_ == RequestResult::Ok) break;
  }
  return result_;
}

bool CWebRequest::Conclude(const Try& attempt, bool last) {
  const EndpointRow& row = RowOf(endpoint_);
  result_ = attempt.code == HttpCode::Ok ? RequestResult::Ok : RequestResult::Failed;
  const bool exchanged = result_ == RequestResult::Ok && row.reading != Reading::Ignore;
  // A failed first exchange leaves nothing to apply and nothing to tell yet.
  if (!exchanged && !last && result_ != RequestResult::Ok) return !stopped();
  return ApplyOnUiThread([&] {
    auto& model = CDataCenter::GetInstance();
    if (exchanged) {
      switch (row.reading) {
        case Reading::Parse:
          result_ = attempt.reply ? ApplyReply(model, *attempt.reply, *row.reply_type)
                                  : RequestResult::Failed;
          if (row.after_reply) row.after_reply(model, request(), result_);
          break;
        case Reading::Picture:
          if (attempt.body.empty()) {
            result_ = RequestResult::Empty;
          } else {
            model.auth_code.picture = attempt.body;
          }
          break;
        case Reading::Text:
          model.fetched_text.text = Decode(AsChars(attempt.body), CodePage::Ansi);
          break;
        case Reading::Ignore: break;
      }
    }
    if (result_ == RequestResult::Ok || last) Tell(model);
  });
}

void CWebRequest::Tell(CDataCenter& model) {
  const EndpointRow& row = RowOf(endpoint_);
  reported_ = true;
  if (row.status) SetRequestStatus(model, result_, *row.status);
  const platform::Message message{.id = row.message, .value = row.value};
  switch (row.report) {
    case Report::Post:
      if (notify()) window().Post(message);
      break;
    case Report::PostAlways: window().Post(message); break;
    case Report::SendOnSuccess:
      if (notify() && result_ == RequestResult::Ok) window().Send(message);
      break;
    case Report::None: break;
  }
}

void CWebRequest::Run() {
  reported_ = false;
  result_ = Perform();
  if (reported_ || result_ == RequestResult::Stopped) return;
  // Without a connection no try was made to report with.
  ApplyOnUiThread([this] { Tell(CDataCenter::GetInstance()); });
}

}  // namespace vemla
