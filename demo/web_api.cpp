/*
 * Answers the JSON interface by looking a request up in a table of patterns and functions.
 * AnswerWebApi serves the code picture and the play address first, then checks the session, runs
 * the first entry that matches and lets Envelop complete its Value. A client signs in to get a
 * session id and sends it with later requests; a login or a registration ties a user to it, whom
 * SignedInUser then finds. The functions read and change the site through the Call, so the caller
 * must keep other threads out.
 */
#include "demo/web_api.h"

#include "demo/code_picture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <utility>

#include <json/value.h>

namespace demo {
namespace {

using Json::Value;
using std::to_string;
using Videos = std::vector<const Video*>;

constexpr size_t kDefaultPageSize = 30;
constexpr size_t kRelatedVideos = 8;
/// What the service answers for a session that it doesn't know.
constexpr char kSignInAgain[] = "2";

// The API sends numbers as strings too.
Value Object(std::initializer_list<std::pair<const char*, std::string>> members) {
  Value object(Json::objectValue);
  for (const auto& [key, text] : members) object[key] = text;
  return object;
}

Value Status(const char* code) { return Object({{"status", code}}); }

// A session that was issued but not logged in, or logged out again, holds an empty user id, and
// FindUser has nobody to give for it; callers must expect null.
User* SignedInUser(const Call& call) {
  const auto session = call.site.sessions.find(call.request.Param("sessionid"));
  return session == call.site.sessions.end() ? nullptr : call.site.FindUser(session->second);
}

bool IsIssuedSession(const Call& call) {
  // Uses contains, not the index operator, which would issue the session by asking for it.
  return call.site.sessions.contains(call.request.Param("sessionid"));
}

Video* NamedVideo(const Call& call) { return call.site.FindVideo(call.request.Param("itemid")); }

// Lists

/// The page of the records that the request asks for, as the array `key`.
template <typename Record>
Value Page(const Call& call, const std::vector<Record>& records,
           Value (*describe)(const Call&, const Record&), const char* key = "items") {
  const auto number = [&](const char* name) -> size_t {
    // A missing or unreadable number becomes 0, and so does a negative one; for the size that
    // means the default.
    return std::max(0, std::atoi(call.request.Param(name).c_str()));
  };
  const size_t size = number("pagesize") > 0 ? number("pagesize") : kDefaultPageSize;
  const size_t page = number("page");
  // Pages count from 0, and their number is rounded up: 65 records at 30 a page give (65 + 29) /
  // 30 = 3, and page 2 holds records 60 to 64.
  Value reply = Object({{"page", to_string(page)},
                        {"pagecount", to_string((records.size() + size - 1) / size)},
                        {"total", to_string(records.size())}});
  // Set even for a page past the end, so that the client gets an empty array and not a missing
  // member.
  Value& list = reply[key] = Json::arrayValue;
  for (size_t i = page * size; i < std::min(records.size(), (page + 1) * size); ++i) {
    list.append(describe(call, records[i]));
  }
  return reply;
}

Value DescribeVideo(const Call& call, const Video* const& video) {
  return Object({{"itemid", video->id},
                 {"origin", "0"},
                 {"ishd", "0"},
                 {"picurl", call.Url(video->picture_path)},
                 {"title", video->title},
                 {"totaltime", to_string(video->duration_ms)},
                 {"playtimes", to_string(video->plays)},
                 {"level", to_string(video->stars)}});
}

// Collects pointers into the catalogue, in its order. They hold only while nothing is added to
// site.videos, so a list must be used up within the call.
Videos Select(const Call& call, const std::function<bool(const Video&)>& wanted) {
  Videos videos;
  for (const Video& video : call.site.videos) {
    if (wanted(video)) videos.push_back(&video);
  }
  return videos;
}

Videos AllVideos(const Call& call) {
  return Select(call, [](const Video&) { return true; });
}

Value Featured(const Call& call) {
  Value reply = Page(call, AllVideos(call), DescribeVideo);
  reply["type"] = "index";
  reply["totalvideo"] = to_string(call.site.videos.size());
  return reply;
}

Value Channels(const Call& call) {
  Value reply;
  for (const Channel& channel : call.site.channels) {
    reply["columns"].append(Object({{"columnid", channel.id},
                                    {"title", channel.title},
                                    {"iconurl", call.Url(channel.icon_path)},
                                    {"focusiconurl", call.Url(channel.icon_path)}}));
  }
  return reply;
}

Value ChannelVideos(const Call& call) {
  const std::string id = call.request.Param("columnid");
  const auto in_channel = [&](const Video& video) { return video.channel_id == id; };
  Value reply = Page(call, Select(call, in_channel), DescribeVideo);
  reply["columnid"] = id;
  return reply;
}

Value Search(const Call& call) {
  const std::string keyword = call.request.Param("kw");
  const auto found = [&](const Video& video) {
    // The line break keeps a keyword from matching across the end of the title and the start of
    // the tags, unless it holds a line break itself. An empty keyword finds every video.
    return (video.title + '\n' + video.tags).find(keyword) != std::string::npos;
  };
  return Page(call, Select(call, found), DescribeVideo);
}

Value Ranking(const Call& call) {
  Videos videos = AllVideos(call);
  // Stable, so that videos with equal plays keep the order of the featured list.
  std::ranges::stable_sort(videos, std::greater(), &Video::plays);
  return Page(call, videos, DescribeVideo);
}

Value Related(const Call& call) {
  const Video* video = NamedVideo(call);
  Videos videos = Select(call, [&](const Video& other) {
    // For an unknown id this is false for every video, and the reply is an empty list. The video
    // itself is told apart by its address.
    return video && &other != video && other.channel_id == video->channel_id;
  });
  videos.resize(std::min(videos.size(), kRelatedVideos));
  return Page(call, videos, DescribeVideo);
}

// One video

Value Details(const Call& call) {
  const Video* video = NamedVideo(call);
  if (!video) return Object({{"sys_code", "1"}});
  const User* owner = call.site.FindUser(video->owner_id);
  Value reply = DescribeVideo(call, video);
  const auto offer = [&](const std::string& key, const std::string& path) {
    reply[key] = call.Url(path);
    // In whole units of 1024 bytes, rounded down: 2500 bytes give "2", and a file that isn't there
    // gives "0".
    reply[key + "_size"] = to_string(call.files.Find(path).value_or(Content{}).size / 1024);
  };
  offer("fluency_url", video->fluent_path);
  offer("clear_url", video->clear_path);
  offer("downloadurl", video->download_path);
  // Comes after the offers, so that it replaces only the address; clear_url_size still tells the
  // size of the video.
  if (video->clear_is_indirect) reply["clear_url"] = call.Url("/playaddress?itemid=" + video->id);
  reply["fluency_transcode"] = "1";
  reply["clear_transcode"] = video->clear_is_indirect ? "0" : "1";
  reply["podcast"] = owner ? owner->nickname : "";
  reply["digcount"] = to_string(video->digs);
  reply["description"] = video->description;
  reply["tags"] = video->tags;
  reply["columnid"] = video->channel_id;
  reply["emailshareurl"] = reply["smsshareurl"] = call.Url(video->clear_path);
  return reply;
}

Reply PlayAddress(const Call& call) {
  const Video* video = NamedVideo(call);
  return video ? Reply::Text(call.Url(video->clear_path)) : Reply::NotFound();
}

Value CountPlay(const Call& call) {
  const bool is_download = call.request.Param("optype") == "3";
  if (Video* video = NamedVideo(call); video && !is_download) ++video->plays;
  return {};
}

Value DescribeComment(const Call& call, const Comment& comment) {
  Value entry = Object(
      {{"content", comment.text}, {"userid", comment.user_id}, {"publish_time", comment.time}});
  if (const User* user = call.site.FindUser(comment.user_id)) {
    entry["username"] = entry["nickname"] = user->nickname;
    entry["userpic"] = call.Url(user->picture_path);
  }
  return entry;
}

Value Comments(const Call& call) {
  const Video* video = NamedVideo(call);
  return Page(call, video ? video->comments : std::vector<Comment>(), DescribeComment, "data");
}

size_t CountCharacters(const std::string& utf8) {
  // In UTF-8, bytes of the form 10xxxxxx continue a character and aren't counted: "好a" has 4 bytes
  // and counts as 2.
  return std::ranges::count_if(utf8, [](char byte) { return (byte & 0xC0) != 0x80; });
}

Value PostComment(const Call& call) {
  const User* user = SignedInUser(call);
  Video* video = NamedVideo(call);
  const std::string text = call.request.Param("content");
  if (!user) return Object({{"auth", "1"}});
  if (!video) return Object({{"auth", "-1"}});
  if (CountCharacters(text) < 2) return Object({{"auth", "-2"}});
  video->comments.insert(video->comments.begin(), {user->id, text, Now()});
  return Object({{"auth", "0"}});
}

// Digs and buries are kept in separate sets, so one user can do each once for a video: +1 and then
// -1 bring digs back to where it was. A repeated vote gives "3" and leaves the count alone.
Value Vote(const Call& call, std::set<std::string> User::*votes, int weight) {
  User* user = SignedInUser(call);
  Video* video = NamedVideo(call);
  if (!user) return Status("2");
  if (!video) return Status("1");
  if (!(user->*votes).insert(video->id).second) return Status("3");
  video->digs += weight;
  return Status("0");
}

Value AddFavourite(const Call& call) {
  User* user = SignedInUser(call);
  const Video* video = NamedVideo(call);
  if (!user) return Status("3");
  if (!video) return Status("4");
  // Checked first, so that a video is listed once; "0" says that it was there already, "1" that it
  // was added.
  if (std::ranges::count(user->favourites, video->id) > 0) return Status("0");
  user->favourites.insert(user->favourites.begin(), video->id);
  return Status("1");
}

Value Share(const Call& call) {
  const Request& form = call.request;
  if (!SignedInUser(call)) return Status("6");
  if (form.Param("to").empty()) return Status("3");
  call.site.mails.push_back(
      {form.Param("from"), form.Param("to"), form.Param("subject"), form.Param("textMsg")});
  return Status("0");
}

// Sessions and accounts

Value UpdateInfo(const Call& call) {
  // With Upgrade::OnRequest the package is offered here but not at sign-in, which mentions it for
  // Optional and Mandatory alone.
  if (call.upgrade == Upgrade::None) return {};
  return Object({{"version", kPackageVersion},
                 {"timestamp", Now("%Y%m%d%H%M%S")},
                 {"newfeatures", "1. 列表滑动更流畅\r\n2. 下载速度更快\r\n3. 修复了若干问题"},
                 {"downloadurl", call.Url(kPackagePath)}});
}

Value SignIn(const Call& call) {
  const std::string known_client = call.request.Param("ci");
  Value reply = Channels(call);
  reply["ci"] = known_client.empty() ? call.site.NewId() : known_client;
  reply["pn"] = "demo";
  const std::string session = Site::NewSecret();
  // The index operator adds the session with an empty user id. Without this line IsIssuedSession
  // would not know the id just handed out, and the client's next request would be told to sign in
  // again.
  call.site.sessions[session];
  reply["sessionid"] = session;
  reply["timestamp"] = Now("%Y%m%d%H%M%S");
  if (call.upgrade == Upgrade::Optional || call.upgrade == Upgrade::Mandatory) {
    reply["business_code"] = call.upgrade == Upgrade::Optional ? "3" : "4";
    reply["updateinfo"] = UpdateInfo(call);
  }
  return reply;
}

Value DescribeUser(const Call& call, const User& user) {
  return Object({{"userid", user.id},
                 {"username", user.email.substr(0, user.email.find('@'))},
                 {"nickname", user.nickname},
                 {"email", user.email},
                 {"userpic", call.Url(user.picture_path)},
                 {"picurl", call.Url(user.picture_path)},
                 {"sex", user.sex},
                 {"birthday", user.birthday},
                 {"regdate", user.registered},
                 {"lastlogintime", user.last_login}});
}

Value Admit(const Call& call, User& user) {
  // AnswerWebApi has checked that the session was issued, so this ties the user to an existing
  // entry; an earlier login on the same session is replaced.
  call.site.sessions[call.request.Param("sessionid")] = user.id;
  user.last_login = Now();
  Value reply = Object({{"result", "1"}, {"userid", user.id}});
  reply["user"] = DescribeUser(call, user);
  return reply;
}

Value LogIn(const Call& call) {
  User* user = call.site.FindUserByEmail(call.request.Param("email"));
  if (!user) return Object({{"result", "0"}});
  if (user->password != call.request.Param("password")) return Object({{"result", "-1"}});
  return Admit(call, *user);
}

Value LogOut(const Call& call) {
  // Clears the user but keeps the session, so the client can log in again without a new sign-in.
  call.site.sessions[call.request.Param("sessionid")].clear();
  return {};
}

Reply NextAuthCode(const Call& call) {
  call.site.auth_code = NewAuthCode();
  return {.type = "image/png", .content = Content::Of(AuthCodePicture(call.site.auth_code))};
}

Value Register(const Call& call) {
  Site& site = call.site;
  // Until a picture has been asked for, the code is empty, and a request without "authcode" would
  // equal it.
  if (site.auth_code.empty() || call.request.Param("authcode") != site.auth_code) {
    return Object({{"result", "2"}});
  }

  User user{.id = site.NewId(),
            .email = call.request.Param("email"),
            .password = call.request.Param("password"),
            .nickname = call.request.Param("nickname"),
            .picture_path = PicturePath("person", site.users.size() % PeopleSubjects().size()),
            .registered = Now("%Y-%m-%d")};
  // Gives "0" for an empty field, "-1" for a value that another user has and "1" for a free one.
  // The member pointer picks the same field from the new user and from those already there.
  const auto check_unique = [&](std::string User::*field) -> std::string {
    if ((user.*field).empty()) return "0";
    return std::ranges::count(site.users, user.*field, field) > 0 ? "-1" : "1";
  };
  const std::string email = check_unique(&User::email);
  const std::string nickname = check_unique(&User::nickname);
  const std::string password = user.password.empty() ? "0" : "1";
  if (email != "1" || nickname != "1" || password != "1") {
    return Object({{"result", "-1"},
                   {"emailStatus", email},
                   {"nicknameStatus", nickname},
                   {"pwdStatus", password}});
  }
  // Admit gets the stored user, as the local one has been moved from. The growing vector may move
  // the other users, so no older User pointer may be used after this.
  return Admit(call, site.users.emplace_back(std::move(user)));
}

Value MySpace(const Call& call) {
  const User* user = SignedInUser(call);
  Value reply = Status(user ? "0" : "1");
  if (user) reply["user"] = DescribeUser(call, *user);
  return reply;
}

Value Favourites(const Call& call) {
  const User* user = SignedInUser(call);
  if (!user) return Status("0");
  Videos videos;
  for (const std::string& id : user->favourites) {
    // Favourites are ids, so one whose video can't be found is left out, and the total counts only
    // the others.
    if (const Video* video = call.site.FindVideo(id)) videos.push_back(video);
  }
  Value reply = Page(call, videos, DescribeVideo);
  reply["status"] = "1";
  return reply;
}

Value DescribeUpload(const Call& call, const Upload* const& upload) {
  Value entry = DescribeVideo(call, &upload->video);
  entry["pubdate"] = upload->video.published;
  entry["check"] = "1";
  if (upload->stage == Upload::Stage::Receiving) entry["videostatus"] = "1";
  if (upload->stage == Upload::Stage::Refused) entry["videostatus"] = "-22";
  return entry;
}

Value MyUploads(const Call& call, Upload::Stage stage) {
  const User* user = SignedInUser(call);
  if (!user) return Status("0");
  std::vector<const Upload*> uploads;
  for (const Upload& upload : call.site.uploads) {
    if (upload.video.owner_id == user->id && upload.stage == stage) uploads.push_back(&upload);
  }
  // Uploads are stored oldest first; the page shows the newest first.
  std::ranges::reverse(uploads);
  Value reply = Page(call, uploads, DescribeUpload);
  reply["status"] = "1";
  return reply;
}

Value UploadAddress(const Call& call) {
  return Object({{"uploadurl", call.Url("/upload")}, {"type", "http"}});
}

// Tried from top to bottom. The patterns are whole paths, so "/column" doesn't catch
// "/columncate"; one that ended in a slash would match as a beginning, and its place would matter.
// The lambdas capture nothing, which lets them be stored as plain function pointers.
constexpr std::pair<const char*, Value (*)(const Call&)> kEndpoints[] = {
    {"POST /signin_complex", SignIn},
    {"POST /login", LogIn},
    {"POST /register", Register},
    {"POST /putcomment", PostComment},
    {"POST /share", Share},
    {"GET /logout", LogOut},
    {"GET /update", UpdateInfo},
    {"GET /ih", Featured},
    {"GET /columncate", Channels},
    {"GET /column", ChannelVideos},
    {"GET /search", Search},
    {"GET /rankinglist", Ranking},
    {"GET /related", Related},
    {"GET /iteminfo", Details},
    {"GET /playvideostat", CountPlay},
    {"GET /getcomment", Comments},
    {"GET /dig", [](const Call& call) { return Vote(call, &User::dug, +1); }},
    {"GET /bury", [](const Call& call) { return Vote(call, &User::buried, -1); }},
    {"GET /addfavor", AddFavourite},
    {"GET /myfavor", Favourites},
    {"GET /myspace", MySpace},
    {"GET /uploadsuccess",
     [](const Call& call) { return MyUploads(call, Upload::Stage::Published); }},
    {"GET /uploading", [](const Call& call) { return MyUploads(call, Upload::Stage::Receiving); }},
    {"GET /uploadfail", [](const Call& call) { return MyUploads(call, Upload::Stage::Refused); }},
    {"GET /uploadaddress", UploadAddress},
};

Reply Envelop(Value payload) {
  for (const char* code : {"sys_code", "business_code"}) {
    // What an endpoint has set itself stays, such as the business_code of SignIn or the sys_code
    // of Details.
    if (!payload.isMember(code)) payload[code] = "0";
  }
  payload["debug"] = "";
  return Reply::Json(payload);
}

}  // namespace

std::optional<Reply> AnswerWebApi(const Call& call) {
  // These two are matched before the session check and go out without an envelope, since they
  // aren't JSON.
  if (call.request.Matches("GET /authcode")) return NextAuthCode(call);
  if (call.request.Matches("GET /playaddress")) return PlayAddress(call);
  for (const auto& [pattern, answer] : kEndpoints) {
    if (!call.request.Matches(pattern)) continue;
    // A session that the sign-in never issued, or none, is one that ran out: sign in again.
    if (answer != SignIn && !IsIssuedSession(call)) {
      return Envelop(Object({{"business_code", kSignInAgain}}));
    }
    return Envelop(answer(call));
  }
  return std::nullopt;
}

}  // namespace demo
