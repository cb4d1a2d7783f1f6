// Videos downloaded for viewing offline: adding the one whose details are shown, choosing where it
// goes, and the events that move a download from one state to the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/model/transfer_records.h"
#include "client/net/transfers/transfer_book.h"

namespace vemla {

enum class AddDownloadResult {
  NotDownloadable = -1,  ///< No address, or one that streams.
  Added = 0,
  NoSpace = 2,
  Listed = 3,
};

/// Shows the user a message and returns once it has been read.
using TellUser = std::function<void(std::u16string_view)>;

/// Adds the video of the details shown, waiting, with a task that posts to the window. Every
/// outcome is told.
AddDownloadResult AddToDownloads(const platform::Mailbox& window, const TellUser& tell);
/// Whether a download of the video is listed and not deleted; that is told.
bool IsInDownloads(const OptionalText& item_id, const TellUser& tell);

/// The bytes that a download needs: its size, given in kilobytes, and 4 MiB to spare.
std::uint64_t RequiredSpace(const OptionalText& size_kb);
/// The names of the storage cards that can be written, at most ten.
std::vector<std::u16string> EnumStorageCards();
/// The first storage card's download folder that has room, else the documents' one; none when
/// neither has.
std::optional<std::u16string> ChooseDownloadFolder(std::uint64_t required);

/// A download event, with its item. The page is the download page when it is shown, else null; a
/// task made for a resumed item posts to the window.
void DispatchDownloadEvent(const platform::Mailbox& window, TransferPage* page,
                           const platform::Message& event);

}  // namespace vemla
