// The statistic that tells the service what the user did with a video.
#pragma once

#include <string>

#include "client/model/vocabulary.h"

namespace vemla {

enum class PlayOperation { None = 0, PlayFluent = 1, PlayClear = 2, Download = 3 };

struct CPlayStatInfo {
  OptionalText item_id;
  OptionalText extra_param;  ///< "key=value": the list from which the video was chosen.
  PlayOperation operation = PlayOperation::None;
  OptionalText fluency_transcode;
  OptionalText clear_transcode;
  int play_time = 0;  ///< The last position, in milliseconds.

  std::u16string BuildPlayStatParams() const;
};

}  // namespace vemla
