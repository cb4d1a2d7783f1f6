#include "client/model/play_stat.h"

namespace vemla {

std::u16string CPlayStatInfo::BuildPlayStatParams() const {
  // The service wants the extra pair, when there is one, right after the item.
  const std::u16string item =
      extra_param ? Format(u"itemid=%s&%s", item_id, extra_param) : Format(u"itemid=%s", item_id);
  const int optype = static_cast<int>(operation);
  switch (operation) {
    case PlayOperation::Download: return Format(u"%s&optype=%d&transcode=%d", item, optype, 1);
    case PlayOperation::PlayClear:
      return Format(u"%s&optype=%d&transcode=%s&playtime=%d", item, optype, clear_transcode,
                    play_time);
    default:
      return Format(u"%s&optype=%d&transcode=%s&playtime=%d", item, optype, fluency_transcode,
                    play_time);
  }
}

}  // namespace vemla
