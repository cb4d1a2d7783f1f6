#include "client/model/reply_models.h"

#include <algorithm>

#include "client/model/local_db.h"

namespace vemla {

std::optional<QueryPair> CVideoListModel::DetailOrigin() const {
  // A list whose reply left out its type or channel names none: an empty value would.
  switch (kind) {
    case VideoListKind::Channel:
      if (type_text) return QueryPair{u"columnid", *type_text};
      return std::nullopt;
    case VideoListKind::Featured:
      if (type_text) return QueryPair{u"type", *type_text};
      return std::nullopt;
    case VideoListKind::Search: return QueryPair{u"search", u"1"};
    default: return std::nullopt;
  }
}

bool CVideoListModel::Holds(const CRequestInfo& request) const {
  switch (request.request_type) {
    case RequestType::Index: return kind == VideoListKind::Featured;
    case RequestType::Column:
      return kind == VideoListKind::Channel && type_text == request.list_key;
    case RequestType::Search: return kind == VideoListKind::Search && searched == request.list_key;
    case RequestType::RankingList: return kind == VideoListKind::Ranking;
    default: return false;
  }
}

std::shared_ptr<CColumnInfo> CColumnListModel::FindItemById(const OptionalText& id) const {
  if (!id) return nullptr;
  const auto found = std::ranges::find(items, id, [](const auto& column) { return column->id; });
  return found != items.end() ? *found : nullptr;
}

CLoginModel::CLoginModel() : remembered(CLocalDb().LoadLoginInfo()) {}

bool CLoginModel::SaveLoginInfo() {
  if (CLocalDb().SaveLoginInfo(remembered)) return true;
  remembered.is_save = false;
  return false;
}

}  // namespace vemla
