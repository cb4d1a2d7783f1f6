/*
 * Takes uploads in steps that may be broken off and resumed. Register checks the uploader and
 * creates an Upload with a token; requests that name the token then ask for the position or post
 * bytes from a position on. Receive puts the bytes in place, and once the closing delimiter has
 * arrived, Publish adds the video to the catalogue and its bytes to the files. All this changes
 * the site through the Call, so the caller must keep other threads out.
 */
#include "demo/upload_server.h"

#include <algorithm>
#include <cstdlib>

#include <json/value.h>

namespace demo {
namespace {

Reply Verdict(bool result, Json::Value reply = {}) {
  reply["result"] = result;
  return Reply::Json(reply);
}

// Null for an unknown user, a wrong password or a missing title, so the check before an upload
// fails for the same reasons as the registration.
const User* Uploader(const Call& call) {
  const User* user = call.site.FindUserByEmail(call.request.Param("user"));
  const bool admitted = user && user->password == call.request.Param("password");
  return admitted && !call.request.Param("title").empty() ? user : nullptr;
}

Reply Register(const Call& call) {
  const User* user = Uploader(call);
  if (!user) return Verdict(false);
  const std::string id = call.site.NewId();
  const Upload& upload =
      call.site.uploads.emplace_back(Upload{.video = {.id = id,
                                                      .channel_id = call.request.Param("channelId"),
                                                      .owner_id = user->id,
                                                      .title = call.request.Param("title"),
                                                      .description = call.request.Param("content"),
                                                      .tags = call.request.Param("tags"),
                                                      .published = Now("%Y-%m-%d"),
                                                      .picture_path = PicturePath("upload", 0)},
                                            .token = Site::NewSecret()});
  Json::Value ticket;
  ticket["itemId"] = std::stoi(id);
  ticket["token"] = upload.token;
  ticket["url"] = call.Url("/receive?token=" + upload.token);
  ticket["serverIp"] = "127.0.0.1";
  ticket["mpsUrl"] = call.Url("/uploads/");
  return Verdict(true, ticket);
}

Reply Position(const Upload& upload) {
  Json::Value reply;
  reply["status"] = upload.stage == Upload::Stage::Published ? "finish" : "uploading";
  reply["pos"] = Json::UInt64{upload.bytes.size()};
  return Reply::Json(reply);
}

struct FilePart {
  std::string_view bytes;
  bool whole = false;
};

/// The first part of a multipart body that may have been cut anywhere.
FilePart ReadFilePart(std::string_view body) {
  constexpr std::string_view kLineEnd = "\r\n";
  constexpr std::string_view kHeadEnd = "\r\n\r\n";
  const size_t head_end = body.find(kHeadEnd);
  if (head_end == std::string_view::npos) return {};
  // The body's first line is the boundary, and with a line end before it, it closes the part: the
  // line "--b" gives a delimiter of 5 characters.
  const std::string delimiter = std::string(kLineEnd).append(body.substr(0, body.find(kLineEnd)));
  body.remove_prefix(head_end + kHeadEnd.size());
  if (const size_t end = body.find(delimiter); end != std::string_view::npos) {
    return {body.substr(0, end), true};
  }
  // The last bytes may be the start of the delimiter.
  return {body.substr(0, body.size() - std::min(body.size(), delimiter.size()))};
}

void Publish(const Call& call, Upload& upload) {
  Video& video = upload.video;
  video.fluent_path = video.clear_path = video.download_path = "/uploads/" + video.id;
  upload.stage = Upload::Stage::Published;
  call.files.Put(video.download_path, upload.bytes);
  // The catalogue gets a copy; the Upload stays, so later questions for its position are answered
  // with "finish".
  call.site.videos.push_back(video);
}

Reply Receive(const Call& call, Upload& upload) {
  const size_t position = std::strtoull(call.request.Param("pos").c_str(), nullptr, 10);
  // A gap can't be filled, and replace throws for a position past the end. A missing "pos" counts
  // as 0.
  if (position > upload.bytes.size()) return Reply::Text("Bytes are missing", 409);
  // Once published, a late POST changes nothing and just learns the position.
  if (upload.stage == Upload::Stage::Receiving) {
    // Overwriting, not truncating: a broken-off POST may be handled after the one that resumed it.
    const FilePart part = ReadFilePart(call.request.body);
    // With 10 bytes held, a cut part of 3 bytes at position 4 replaces bytes 4 to 6 and keeps 7 to
    // 9; a whole part drops everything from 4 on, since its end is the end of the file.
    upload.bytes.replace(position, part.whole ? std::string::npos : part.bytes.size(), part.bytes);
    if (part.whole) Publish(call, upload);
  }
  return Position(upload);
}

}  // namespace

std::optional<Reply> AnswerUploadServer(const Call& call) {
  const Request& request = call.request;
  if (request.Matches("GET /upload?action=check")) return Verdict(Uploader(call) != nullptr);
  if (request.Matches("GET /upload?action=new")) return Register(call);
  if (!request.Matches("/receive?token=")) return std::nullopt;

  const auto upload = std::ranges::find(call.site.uploads, request.Param("token"), &Upload::token);
  if (upload == call.site.uploads.end()) return Reply::NotFound();
  return request.method == "POST" ? Receive(call, *upload) : Position(*upload);
}

}  // namespace demo
