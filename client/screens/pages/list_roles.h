// Which list each list page shows: the model and the reply that fill it, the messages by which its
// rows ask for pictures and for more, and the loader that brings the pictures.
#pragma once

#include "client/model/data_center.h"
#include "client/model/request_info.h"
#include "client/net/picture_loaders.h"
#include "platform/core/message.h"

namespace vemla {

struct ListRoleRow {
  PageType page;
  /// The model whose reply fills the list, announced by `reply`; none for the watched history,
  /// which no reply fills.
  const CRequestOutcome* (*outcome)(const CDataCenter&);
  platform::MessageId reply;
  /// What the list's rows send for the pictures from a row on, and at the list's end.
  platform::MessageId load_pictures;
  platform::MessageId load_more;
  /// More rows come page by page; else the end of the list ends its wait.
  bool paged;
  PictureList pictures;
  /// The page plays the transfers' role, not the list's.
  bool transfers = false;
};

/// None for a page that shows no such list.
const ListRoleRow* ListRoleOf(PageType page);

/// Fetches the pictures of the page's list from its row `first` on.
void LoadListPictures(PageType page, int first);

}  // namespace vemla
