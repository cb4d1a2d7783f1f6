#include "client/model/play_stat.h"

#include "client/model/url_encoding.h"

namespace vemla {

std::u16string CPlayStatInfo::BuildPlayStatParams() const {
  const auto number = [](int value) { return OptionalText(Format(u"%d", value)); };
  // A download always reports transcoding and no play time.
  const bool download = operation == PlayOperation::Download;
  const OptionalText transcode = download                                ? OptionalText(u"1")
                                 : operation == PlayOperation::PlayClear ? clear_transcode
                                                                         : fluency_transcode;
  // The service wants the extra pair, when there is one, right after the item.
  return JoinQuery({{u"itemid", item_id},
                    {{}, extra_param},
                    {u"optype", number(static_cast<int>(operation))},
                    {u"transcode", transcode},
                    {u"playtime", download ? std::nullopt : number(play_time)}});
}

}  // namespace vemla
