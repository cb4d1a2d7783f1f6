// Feeds any bytes to the HTML listing as if a page had been read: the first byte chooses the code
// page and the filter mode, the rest is the page. Every link is taken until the listing ends.
#include <cstdint>
#include <string>

#include "engine/node.h"
#include "plugins/network/html_directory.h"
#include "plugins/network/http_stream.h"

namespace {

using namespace plugins::network;

/// More links than a page of the largest size can hold: a listing must end before.
constexpr int kMaxLinks = 0x80000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const engine::Host host;
  CHttpStream stream;
  stream.node_class = engine::kHttpClass;
  stream.host = &host;
  HttpCreate(stream);
  stream.base_url = "http://example.com/music";
  const engine::DirFilter filter{.extensions = "mp3:A;flv:V;wmv:V",
                                 .only_matching = (data[0] & 1) != 0};
  stream.listing = {
      .page = std::string(reinterpret_cast<const char*>(data) + 1, size - 1),
      .filter = filter,
      .code_page = (data[0] & 2) ? platform::CodePage::Utf8 : platform::CodePage::Ansi,
      .active = true};
  engine::DirItem item;
  int links = 0;
  while (HttpEnumDir(stream, {}, filter, item) == engine::Result::Ok) {
    if (++links > kMaxLinks) __builtin_trap();
  }
  return 0;
}
