// Videos that the user uploads: adding one that the upload form filled, and the events that move
// an upload from one state to the next.
#pragma once

#include <memory>

#include "client/model/transfer_records.h"
#include "client/net/transfers/transfer_book.h"

namespace vemla {

enum class AddUploadResult { Added = 0, NoItem = -1 };

/// Lists the upload, waiting, with a task that posts to the window.
AddUploadResult AddToUploads(const platform::Mailbox& window, std::shared_ptr<CUploadInfo> item);

/// An upload event, with its item. The page is the upload manager page when it is shown, else
/// null; a task made for a resumed item posts to the window.
void DispatchUploadEvent(const platform::Mailbox& window, TransferPage* page,
                         const platform::Message& event);

}  // namespace vemla
