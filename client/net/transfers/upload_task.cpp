/*
 * Sends a local file to an upload server as one multipart request, from the position that the
 * server asks for. A first run obtains an address and registers for a ticket, which is stored with
 * the record; a later run uses that ticket to ask how far the server got. Unless the server has it
 * all, Send then transmits the rest and AwaitFinish polls until the server calls it finished. An
 * empty result from Upload, Send or AwaitFinish means that the run was stopped, and Run then
 * reports nothing.
 */
#include "client/net/transfers/upload_task.h"

#include <thread>
#include <vector>

#include "client/model/data_center.h"
#include "client/model/url_encoding.h"
#include "client/net/connection_manager.h"
#include "client/net/http_status.h"
#include "client/net/reply_parser.h"
#include "client/net/web_requests.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"

namespace vemla {
namespace {

using Action = TransferAction;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFinished = "finish";

// Multipart puts two hyphens before the boundary in each delimiter; the closing one in
// BuildMultipartTail has two more after it.
std::string Delimiter() { return "--" + std::string(CHttpClient::kMultipartBoundary); }

}  // namespace

// The text has no leading separator because Register joins it after the action with its own "&". A
// missing field stays in the form with an empty value, as in "&title=".
std::u16string BuildUploadForm(const CUploadInfo& item, const CLoginInfo& login) {
  return u"user=" + UrlEncodeWide(OrEmpty(login.email)) + u"&password=" +
         UrlEncodeWide(OrEmpty(login.password)) + u"&tags=" + UrlEncodeWide(OrEmpty(item.tags)) +
         u"&imake=1&channelId=" + std::u16string(OrEmpty(item.channel_id)) + u"&title=" +
         UrlEncodeWide(OrEmpty(item.title)) + u"&content=" + UrlEncodeWide(OrEmpty(item.content));
}

// The second of the two closing line ends makes the blank line that ends the part's headers, so
// the file's bytes must follow at once. The file name sent is the ticket's number, as in
// filename="42", not the name of the local file.
std::string BuildFilePartHeader(int item_id) {
  std::string header = Delimiter();
  header.append(kLineEnd)
      .append("Content-Disposition: form-data; name=\"filedata\"; filename=\"")
      .append(std::to_string(item_id))
      .append("\"")
      .append(kLineEnd)
      .append("Content-Type: application/octet-stream")
      .append(kLineEnd)
      .append("Content-Transfer-Encoding: binary")
      .append(kLineEnd)
      .append(kLineEnd);
  return header;
}

// The first line end belongs to the delimiter and not to the file, so it has to follow the last
// file byte directly. A small "submitted" field comes after the file, then the closing delimiter.
std::string BuildMultipartTail() {
  std::string tail(kLineEnd);
  tail.append(Delimiter())
      .append(kLineEnd)
      .append("Content-Disposition: form-data; name=\"submitted\"")
      .append(kLineEnd)
      .append(kLineEnd)
      .append("submit")
      .append(kLineEnd)
      .append(Delimiter())
      .append("--")
      .append(kLineEnd);
  return tail;
}

void CUploadTask::Run() {
  if (const auto end = Upload()) ReportEnd(*end);
}

std::optional<Bytes> CUploadTask::Get(const std::u16string& url) {
  // An error page says nothing of the upload, whatever it holds.
  if (http_.Request(url, u"", HttpMethod::Get, kUploadAgent) != HttpCode::Ok ||
      !IsHttpSuccess(http_.Status().value_or(0))) {
    // A failed exchange, a missing status and an unsuccessful one look alike to the callers.
    return std::nullopt;
  }
  return http_.TakeBody();
}

std::optional<std::u16string> CUploadTask::GetUploadAddress(const std::u16string& session_id) {
  // The web API's replies tell their errors themselves, whatever the status.
  const auto body = http_.Request(ApiRoot() + u"/uploadaddress?sessionid=" + session_id, u"",
                                  HttpMethod::Get, kUploadAgent) == HttpCode::Ok
                        ? std::optional(http_.TakeBody())
                        : std::nullopt;
  // Stays empty when the UI step isn't run or the recorded outcome is other than None; Upload then
  // ends the run through Failure.
  std::optional<std::u16string> address;
  ApplyOnUiThread([&] {
    auto& model = CDataCenter::GetInstance();
    // A failed exchange records nothing, so the address that came last is used.
    const RequestResult result =
        body ? ParseResponse(model, AsChars(*body), ReplyType::UploadAddress)
             : RequestResult::Stopped;
    SetRequestStatus(model, result, MessageKind::UploadAddress);
    if (model.upload_address.outcome.kind == OutcomeKind::None) {
      address = model.upload_address.address.upload_url;
    }
  });
  return address;
}

// Sends the same form twice: first to have it checked, then to get a ticket. The second request
// goes out only when the first was accepted and no stop came in between.
std::optional<CUploadTicket> CUploadTask::Register(const std::u16string& address,
                                                   const std::u16string& form) {
  const auto check = Get(address + u"?action=check&" + form);
  if (!check || ParseUploadCheckReply(AsChars(*check)) != UploadReply::Accepted || stopped()) {
    return std::nullopt;
  }
  const auto registration = Get(address + u"?action=new&" + form);
  CUploadTicket ticket;
  if (!registration ||
      ParseUploadTicketReply(AsChars(*registration), ticket) != UploadReply::Accepted) {
    return std::nullopt;
  }
  return ticket;
}

// Asks how far the server got, both before resuming and while waiting for the end. The ticket's
// address must already have a query, since the position is joined to it with "&".
std::optional<CUploadStepStatus> CUploadTask::QueryUploadPosition(const CUploadTicket& ticket) {
  const auto body = Get(std::u16string(OrEmpty(ticket.url)) + u"&pos=0");
  CUploadStepStatus step;
  if (!body || ParseUploadStepReply(AsChars(*body), step) != UploadReply::Accepted) {
    return std::nullopt;
  }
  return step;
}

std::optional<Action> CUploadTask::Upload() {
  if (!CConnectionManager::GetInstance().Connect()) return Action::Fail;
  std::optional<std::filesystem::path> path;
  std::optional<CUploadTicket> ticket;
  std::u16string session_id;
  std::u16string form;
  if (!ApplyOnUiThread([&] {
        const auto& model = CDataCenter::GetInstance();
        path = platform::HostPath(OrEmpty(upload_.file_path));
        // Whether the record already has a ticket decides below between registering and resuming.
        ticket = upload_.ticket;
        session_id = UrlEncodeWide(OrEmpty(model.identity.session.session_id));
        form = BuildUploadForm(upload_, model.login.remembered);
      })) {
    return std::nullopt;
  }
  auto file = path ? platform::File::Open(*path, platform::File::Mode::ReadGuarded) : std::nullopt;
  // Size and version are taken together from the open file; Send compares against this version for
  // the rest of the run.
  const auto version = file ? file->CurrentVersion() : std::nullopt;
  if (!version) return Action::Fail;
  const std::uint64_t size = version->size;

  std::uint64_t position = 0;
  if (!ticket) {
    if (stopped()) return std::nullopt;
    const auto address = GetUploadAddress(session_id);
    if (!address) return Failure();
    ticket = Register(*address, form);
    if (!ticket) return Failure();
    // The ticket is stored before any byte is sent, so that a run cut off during sending can be
    // resumed with it instead of registering again.
    if (!ApplyOnUiThread([&] {
          upload_.ticket = ticket;
          upload_.done_bytes = 0;
          CDataCenter::GetInstance().uploads.SaveUploadResult(upload_);
        })) {
      return std::nullopt;
    }
  } else {
    if (stopped()) return std::nullopt;
    const auto step = QueryUploadPosition(*ticket);
    if (!step) return Failure();
    // The server has it all already (a run ended while it was finishing): nothing more is sent.
    if (step->status == kFinished) {
      upload_.done_bytes = size;
      upload_.total_bytes = size;
      return Action::Finish;
    }
    // A position that the file doesn't have can't be sent from.
    if (step->position < 0 || static_cast<std::uint64_t>(step->position) > size) {
      return Action::Fail;
    }
    // A position equal to the size is allowed: the request then carries the header and tail with
    // no file bytes between them.
    position = static_cast<std::uint64_t>(step->position);
  }
  upload_.done_bytes = position;
  upload_.total_bytes = size;

  return Send(*file, *ticket, position, *version);
}

std::optional<Action> CUploadTask::Send(platform::File& file, const CUploadTicket& ticket,
                                        std::uint64_t position,
                                        const platform::File::Version& version) {
  const std::uint64_t size = version.size;
  // A file changed by a writer that didn't lock would go out as two versions mixed.
  const auto unchanged = [&] { return file.CurrentVersion() == version; };
  const std::string header = BuildFilePartHeader(ticket.item_id);
  const std::string tail = BuildMultipartTail();
  // Must equal exactly what is written below. For a file of 100,000 bytes resumed at 40,000 it is
  // the header, 60,000 bytes and the tail. The subtraction needs a position no greater than the
  // size, which Upload has made sure of.
  http_.SetContentLength(header.size() + (size - position) + tail.size());
  const auto url = Format(u"%s&pos=%d", ticket.url, position);
  if (stopped()) return std::nullopt;
  if (http_.OpenMultipartPost(url, u"", kUploadAgent) != HttpCode::Ok || stopped() ||
      http_.Write(AsBytes(header)) != HttpCode::Ok || !file.Seek(position)) {
    return Failure();
  }
  std::vector<std::uint8_t> buffer(kChunk);
  while (position < size) {
    if (stopped()) return std::nullopt;
    // No more than was announced, should the file have grown meanwhile.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - position));
    const auto count = file.Read(std::span(buffer).first(wanted));
    // Fail is returned here without looking for a stop, as ReportEnd drops the event of a stopped
    // run anyway.
    if (!count) return Action::Fail;
    // The file ended early; the comparison after the loop turns this into a failure.
    if (*count == 0) break;
    // Checked after the read and before the write, so a chunk read from a file seen to have
    // changed isn't sent.
    if (!unchanged()) return Action::Fail;
    if (http_.Write(ByteView(buffer).first(*count)) != HttpCode::Ok) return Failure();
    position += *count;
    // Counted once the write has succeeded, so the progress shown never includes a chunk that
    // failed.
    upload_.done_bytes = position;
    ReportProgress();
  }
  // The file shrank since its size was taken.
  if (position != size) return Failure();
  if (stopped()) return std::nullopt;
  // The tail would complete the form, so a change seen here withholds it and the request stays
  // short of its announced length.
  if (!unchanged()) return Action::Fail;
  if (http_.Write(AsBytes(tail)) != HttpCode::Ok) return Failure();
  // Bytes that the server didn't take would leave it waiting for ever, and the poll with it.
  const int status = http_.EndRequest() == HttpCode::Ok ? http_.Status().value_or(0) : 0;
  // The polling that follows makes its requests with this same client, so the upload's exchange is
  // closed first.
  http_.Close();
  if (!IsHttpSuccess(status)) return Failure();
  return AwaitFinish(ticket);
}

// Polls until the server reports the end, a query fails or a stop is seen after a pause. A failed
// query doesn't lose the upload: the ticket is kept, and a resumed run that finds it finished ends
// at once.
std::optional<Action> CUploadTask::AwaitFinish(const CUploadTicket& ticket) {
  for (;;) {
    std::this_thread::sleep_for(kPollInterval);
    if (stopped()) return std::nullopt;
    const auto step = QueryUploadPosition(ticket);
    if (!step) return Failure();
    if (step->status == kFinished) return Action::Finish;
  }
}

}  // namespace vemla
