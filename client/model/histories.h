// What the user watched, which is kept from run to run, and searched for, which is not.
#pragma once

#include <string>
#include <vector>

#include "client/model/content_records.h"
#include "client/model/record_list.h"

namespace vemla {

class CWatchHistoryModel {
 public:
  /// Loads the history of earlier runs.
  CWatchHistoryModel();

  /// Newest first.
  const Records<CVideoInfo>& items() const { return items_; }

  /// A video that is listed already moves to the front. Beyond the limit the oldest leaves the
  /// list, but keeps its row.
  void AddToWatchHistory(const CVideoDetail& detail);
  /// False when this very record is not listed.
  bool RemoveFromWatchHistory(const CVideoInfo& item);

 private:
  Records<CVideoInfo> items_;
};

class CSearchHistory {
 public:
  /// The last five, newest first.
  const std::vector<std::u16string>& keywords() const { return keywords_; }

  /// An empty keyword is ignored; a repeated one is listed again.
  void AddSearchKeyword(std::u16string keyword);
  OptionalText GetFirstSearchKeyword() const;

 private:
  std::vector<std::u16string> keywords_;
};

}  // namespace vemla
