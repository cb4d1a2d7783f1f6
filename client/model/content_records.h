// What the web API tells about videos, channels and comments. A text is missing or has content,
// never empty; numbers stay the texts that they came as.
#pragma once

#include "client/model/picture_record.h"
#include "client/model/vocabulary.h"

namespace vemla {

/// Enough of a video to list it and to ask for its details.
struct VideoRecord : PictureRecord {
  OptionalText item_id;
  OptionalText origin;
  OptionalText is_hd;
  OptionalText title;
};

struct CRelatedVideoInfo : VideoRecord {};

struct CVideoInfo : VideoRecord {
  OptionalText total_time;  ///< Milliseconds.
  OptionalText play_times;
  OptionalText level;  ///< Stars, 0 to 5.
};

struct CVideoDetail : CVideoInfo {
  OptionalText podcast;  ///< Who uploaded it.
  OptionalText dig_count;
  OptionalText description;
  OptionalText tags;
  OptionalText column_id;

  // With the transcode flag "1" an address is playable; otherwise it answers with one that is.
  OptionalText fluency_url;
  OptionalText fluency_url_size;
  OptionalText fluency_transcode;
  OptionalText clear_url;
  OptionalText clear_url_size;
  OptionalText clear_transcode;

  OptionalText download_url;
  OptionalText download_url_size;  ///< Kilobytes.
  OptionalText email_share_url;
  OptionalText sms_share_url;
};

struct CMyUploadInfo : VideoRecord {
  OptionalText play_times;
  OptionalText publish_date;
  OptionalText video_status;  ///< Missing once the video is published.
  OptionalText check;
};

/// A channel. Its picture is the icon.
struct CColumnInfo : PictureRecord {
  OptionalText id;
  OptionalText title;
  OptionalText focus_icon_url;
};

/// Its picture is the commenter's.
struct CCommentInfo : PictureRecord {
  OptionalText comment_id;
  OptionalText content;
  OptionalText publish_time;
  OptionalText user_id;
  OptionalText user_name;
  OptionalText nickname;
  OptionalText mothered;
};

struct CWapLink {
  OptionalText url;
  OptionalText title;
};

}  // namespace vemla
