// Feeds any bytes to the web API's reply parser as the request tasks do: the first byte chooses the
// reply type (also one beyond the table), the rest is the body. The upload server's replies are
// read from the same body. The model lives on between inputs, as it does between replies, and is
// rebuilt now and then so that appended pages don't pile up.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/net/reply_parser.h"
#include "tests/support/scratch_home.h"

namespace {

using namespace vemla;

constexpr int kRepliesPerModel = 64;
constexpr int kReplyTypes = static_cast<int>(ReplyType::UploadAddress) + 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const testing_support::ScratchHome home;
  static int replies = 0;
  if (size == 0) return 0;
  const auto type = static_cast<ReplyType>(data[0] % kReplyTypes);
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

  if (++replies % kRepliesPerModel == 0) CDataCenter::DestroyInstance();
  const RequestResult result = ParseResponse(CDataCenter::GetInstance(), body, type);
  if (result != RequestResult::Ok && result != RequestResult::Empty &&
      result != RequestResult::Failed) {
    std::abort();
  }

  std::ignore = ParseUploadCheckReply(body);
  CUploadTicket ticket;
  std::ignore = ParseUploadTicketReply(body, ticket);
  CUploadStepStatus step;
  std::ignore = ParseUploadStepReply(body, step);
  return 0;
}
