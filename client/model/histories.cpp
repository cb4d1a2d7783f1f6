#include "client/model/histories.h"

#include <algorithm>

#include "client/model/local_db.h"

namespace vemla {
namespace {

constexpr std::size_t kWatchHistoryLimit = 100;
constexpr std::size_t kSearchHistoryLimit = 5;

}  // namespace

CWatchHistoryModel::CWatchHistoryModel() : items_(CLocalDb().LoadWatchedRows()) {}

void CWatchHistoryModel::AddToWatchHistory(const CVideoDetail& detail) {
  const CLocalDb table;
  const auto found = std::ranges::find_if(
      items_, [&](const auto& item) { return detail.item_id && item->item_id == detail.item_id; });
  if (found != items_.end()) {
    if (found == items_.begin()) return;
    std::rotate(items_.begin(), found, found + 1);
    // Its row is made again, so that it is the newest at the next start too.
    static_cast<void>(table.DeleteWatchedRow(detail.item_id));
    static_cast<void>(table.InsertWatchedRow(*items_.front()));
    return;
  }

  auto item = std::make_shared<CVideoInfo>();
  item->item_id = detail.item_id;
  item->origin = detail.origin;
  item->picture_url = detail.picture_url;
  item->title = detail.title;
  item->total_time = detail.total_time;
  item->play_times = detail.play_times;
  item->level = detail.level;
  if (items_.size() > kWatchHistoryLimit) items_.pop_back();
  items_.insert(items_.begin(), item);
  static_cast<void>(table.InsertWatchedRow(*item));
}

bool CWatchHistoryModel::RemoveFromWatchHistory(const CVideoInfo& item) {
  const auto found =
      std::ranges::find_if(items_, [&](const auto& listed) { return listed.get() == &item; });
  if (found == items_.end()) return false;
  const auto removed = *found;  // The caller's reference may be the list's only owner.
  items_.erase(found);
  static_cast<void>(CLocalDb().DeleteWatchedRow(removed->item_id));
  return true;
}

void CSearchHistory::AddSearchKeyword(std::u16string keyword) {
  if (keyword.empty()) return;
  keywords_.insert(keywords_.begin(), std::move(keyword));
  if (keywords_.size() > kSearchHistoryLimit) keywords_.pop_back();
}

OptionalText CSearchHistory::GetFirstSearchKeyword() const {
  if (keywords_.empty()) return std::nullopt;
  return keywords_.front();
}

}  // namespace vemla
