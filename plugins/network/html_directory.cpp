/*
 * Turns a web page into directory items, one link for each successful call of HttpEnumDir. A call
 * with an address goes through ReadPage, which loads the page into stream.listing; calls with an
 * empty address carry on from the pass and scan position kept there. NextValue finds the raw
 * attribute values, LinkText turns them into text, and HttpEnumDir sorts them into folders, pages
 * and media. The listing must stay in place while a value is in use, as values are views into its
 * page.
 */
#include "plugins/network/html_directory.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include "platform/core/text.h"
#include "plugins/network/ascii_text.h"
#include "plugins/network/http_stream.h"

namespace plugins::network {
namespace {

using engine::Result;

/// How much of a page is read: what its length says, at most the larger size.
constexpr int64_t kUnsizedPage = 0x3FFFF;
constexpr int64_t kMaxPage = 0x7FFFF;
constexpr std::string_view kPageExtensions = "html:H;htm:H;asp:H;php:H";

// The blank that ends a tag keeps "<A " from matching "<AREA".
struct Pass {
  std::string_view tag;
  std::string_view attribute;
};

/// All links of one kind come before those of the next.
constexpr std::array<Pass, 4> kPasses = {{
    {"<A ", "HREF="},
    {"<AREA ", "HREF="},
    {"<EMBED ", "HREF="},
    {"<EMBED ", "SRC="},
}};

/// The names of HTML 3.2 for the Latin-1 characters from 160 on.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "hibar",  "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
constexpr char16_t kFirstLatin1Name = 160;

/// Names compare in case, and numeric references stay as they are.
std::optional<char16_t> ReferencedCharacter(std::string_view name) {
  if (name == "quot") return u'"';
  if (name == "amp") return u'&';
  if (name == "lt") return u'<';
  if (name == "gt") return u'>';
  const auto found = std::ranges::find(kLatin1Names, name);
  if (found == kLatin1Names.end()) return std::nullopt;
  // The table has no gaps, so a name's index gives its character: "eacute" is at index 73, and 160
  // + 73 = 233, which is U+00E9.
  return static_cast<char16_t>(kFirstLatin1Name + (found - kLatin1Names.begin()));
}

int HexDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    // Only a '%' with two hex digits after it is decoded: "a%20b" gives "a b", while "%zz" or a
    // "%4" at the end stays as written.
    if (text[at] == '%' && at + 2 < text.size() && HexDigit(text[at + 1]) >= 0 &&
        HexDigit(text[at + 2]) >= 0) {
      bytes += static_cast<char>(HexDigit(text[at + 1]) << 4 | HexDigit(text[at + 2]));
      at += 2;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

/// Playlists are lists of media, which the engine reads itself.
bool IsPlaylist(std::string_view page) {
  constexpr size_t kTokenSize = 16;
  page.remove_prefix(std::min(page.size(), page.find_first_not_of(" \t\r\n")));
  const std::string_view token =
      page.substr(0, std::min(kTokenSize, page.find_first_of(" \t\r\n")));
  return StartsWithNoCase(token, "<ASX") || StartsWithNoCase(token, "[playlist]") ||
         StartsWithNoCase(token, "[Reference]");
}

platform::CodePage CodePageOf(std::string_view content_type) {
  return FindNoCase(content_type, "CHARSET=UTF-8") != content_type.npos ? platform::CodePage::Utf8
                                                                        : platform::CodePage::Ansi;
}

Result Close(CHttpStream& stream, Result result) {
  // An empty address makes HttpOpen drop the exchange and the listing and return Ok before any
  // request, so this closes the stream and `result` is what the caller sees.
  std::ignore = HttpOpen(stream, {}, Open::Fresh, Pragma::Omit);
  return result;
}

Result ReadPage(CHttpStream& stream, std::string_view url, const engine::DirFilter& filter) {
  if (const Result opened = HttpOpen(stream, url, Open::Fresh, Pragma::Omit);
      opened != Result::Ok) {
    return opened;
  }
  if (stream.content_type.find("TEXT/HTML") == std::string::npos) {
    return Close(stream, Result::NotHtml);
  }
  // An unknown length compares as less than 1, so it and a length of 0 both take the unsized limit
  // of 262143 bytes; a stated length of 1000000 is cut to 524287.
  const int64_t size = std::min(stream.length >= 1 ? *stream.length : kUnsizedPage, kMaxPage);
  std::string page(static_cast<size_t>(size), '\0');
  size_t filled = 0;
  while (filled < page.size()) {
    const auto got =
        HttpRead(stream, {reinterpret_cast<uint8_t*>(page.data()) + filled, page.size() - filled});
    // A read may bring fewer bytes than asked for. When one fails or the body ends, the part that
    // came is used as the page.
    if (!got || *got == 0) break;
    filled += *got;
  }
  page.resize(filled);
  if (IsPlaylist(page)) return Close(stream, Result::NotHtml);
  // Filled in only after the reading, because a read that has to reopen the stream clears the
  // listing.
  stream.listing = {.page = std::move(page),
                    .filter = filter,
                    .code_page = CodePageOf(stream.content_type),
                    .active = true};
  return Result::Ok;
}

/// The value of the next link of the current pass, or of the next pass; none after the last.
std::optional<std::string_view> NextValue(Listing& listing) {
  const std::string_view page = listing.page;
  while (listing.pass < std::ssize(kPasses)) {
    const Pass& pass = kPasses[static_cast<size_t>(listing.pass)];
    const size_t tag = FindNoCase(page, pass.tag, listing.scan);
    if (tag == page.npos) {
      listing.scan = 0;
      ++listing.pass;
      continue;
    }
    // The attribute must belong to this tag, or the links of others would come again.
    size_t start = FindNoCase(page.substr(0, page.find('>', tag)), pass.attribute, tag);
    if (start == page.npos) {
      listing.scan = tag;
      continue;
    }
    size_t end = page.npos;
    // The attribute may end the page, so `start` is checked before the byte is read. The value is
    // sought in the whole page, not just up to the tag's '>', so a quoted one may contain that
    // sign.
    if (start < page.size() && (page[start] == '"' || page[start] == '\'')) {
      const char quote = page[start++];
      end = page.find(quote, start);
    } else {
      // A blank ends an unquoted value too, or the tag's next attribute would join the link.
      end = page.find_first_of(" \t\r\n>", start);
    }
    if (end == page.npos) {
      // A value that never ends is skipped; going on from its start lets later links still be
      // found.
      listing.scan = start;
      continue;
    }
    listing.scan = end;
    return page.substr(start, end - start);
  }
  return std::nullopt;
}

/// A link's value with its character references (&amp;, &eacute; ...) resolved, as text of the
/// page's code page; `decoded` also resolves %XX.
std::u16string LinkText(std::string_view value, platform::CodePage page, bool decoded) {
  std::u16string text;
  std::string run;
  // Bytes are decoded a run at a time, not one by one, because a character may take several:
  // "%C3%A9" is one character in UTF-8.
  const auto end_run = [&] {
    text += platform::Decode(decoded ? PercentDecoded(run) : run, page);
    run.clear();
  };
  // References are resolved to characters, not to bytes, so they are right in any code page.
  for (size_t at = 0; at < value.size(); ++at) {
    if (value[at] == '&') {
      const size_t semicolon = value.find(';', at + 1);
      if (semicolon != value.npos) {
        // An unknown name leaves the '&' as an ordinary byte: in "?a=1&b=2;" the name would be
        // "b=2", so the text stays whole.
        if (const auto character = ReferencedCharacter(value.substr(at + 1, semicolon - at - 1))) {
          end_run();
          text += *character;
          at = semicolon;
          continue;
        }
      }
    }
    run += value[at];
  }
  end_run();
  return text;
}

}  // namespace

std::string AbsoluteLink(std::string_view link, std::string_view base) {
  const size_t scheme = link.find("://");
  // A "://" counts as a scheme only ahead of the first '/', '?' or '#', so an address carried in a
  // query doesn't make the link absolute.
  if (scheme != link.npos && scheme < link.find_first_of("/?#")) return std::string(link);
  const size_t base_scheme = base.find("://");
  const size_t host = base_scheme == base.npos ? 0 : base_scheme + 3;
  if (link.starts_with("//")) return std::string(base.substr(0, host - 2)) + std::string(link);
  if (link.starts_with('/'))
    return std::string(base.substr(0, base.find('/', host))) + std::string(link);
  return std::string(base) + "/" + std::string(link);
}

Result HttpEnumDir(CHttpStream& stream, std::string_view url, const engine::DirFilter& filter,
                   engine::DirItem& item) {
  if (!url.empty()) {
    if (const Result read = ReadPage(stream, url, filter); read != Result::Ok) return read;
  }
  Listing& listing = stream.listing;
  if (!listing.active) return Result::EndOfData;

  while (const auto value = NextValue(listing)) {
    item = {.link = LinkText(*value, listing.code_page, false),
            .decoded_link = LinkText(*value, listing.code_page, true),
            .size = -1,
            .date = -1};
    const std::string link = platform::ToUtf8(item.link);
    // Generated folder pages link to themselves to sort their columns.
    if (StartsWithNoCase(AbsoluteLink(link, stream.base_url), stream.base_url + "/?C=")) continue;
    // Folders and pages return before the filter is applied, so they can be entered whatever
    // extensions it names.
    if (link.ends_with('/')) {
      item.link.pop_back();
      if (item.decoded_link.ends_with(u'/')) item.decoded_link.pop_back();
      return Result::Ok;
    }
    if (const char type = engine::CheckExts(link, kPageExtensions)) {
      item.type = type;
      return Result::Ok;
    }
    item.type = engine::CheckExts(link, listing.filter.extensions);
    item.size = 0;
    // Without only_matching, a link of unknown extension is returned too, with type 0; with it,
    // the loop moves on to the next link.
    if (item.type || !listing.filter.only_matching) return Result::Ok;
  }
  // Closing also clears the listing, so further calls with an empty address get EndOfData again.
  return Close(stream, Result::EndOfData);
}

}  // namespace plugins::network
