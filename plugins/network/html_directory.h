// An HTML page read as a directory: its links, one a call, as the engine's directory items. Other
// pages and sub-folders can be entered; media files are filtered by their extensions.
#pragma once

#include <string>
#include <string_view>

#include "engine/stream.h"

namespace plugins::network {

struct CHttpStream;

/// The first call names the page; the next ones pass an empty address and go on where the last
/// stopped. EndOfData after the last link, NotHtml for an answer that is no page or a playlist.
engine::Result HttpEnumDir(CHttpStream& stream, std::string_view url,
                           const engine::DirFilter& filter, engine::DirItem& item);

/// Where `link` leads from the folder `base`, which has no final "/".
std::string AbsoluteLink(std::string_view link, std::string_view base);

}  // namespace plugins::network
