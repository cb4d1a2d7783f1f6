// What every record with a picture has, so that one loader and one kind of row serve them all.
#pragma once

#include "client/model/vocabulary.h"

namespace vemla {

struct PictureRecord {
  OptionalText picture_url;
  Bytes picture;  ///< A JPEG or PNG file, once a loader has brought it.

  bool HasPicture() const { return !picture.empty(); }
};

}  // namespace vemla
