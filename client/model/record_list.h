// Lists of shared records: a row, a loader or a queued message keeps its record alive after the
// list has let go of it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace vemla {

/// Never holds null.
template <class Record>
using Records = std::vector<std::shared_ptr<Record>>;

/// The list that replies fill. It only grows or is emptied, so whoever shows it can tell the two
/// apart: while the generation is the same, the records seen before are still its first ones.
template <class Record>
class RecordList {
 public:
  void Append(Record record) { records_.push_back(std::make_shared<Record>(std::move(record))); }
  void Clear() {
    records_.clear();
    ++generation_;
  }

  int generation() const { return generation_; }
  const Records<Record>& records() const { return records_; }
  int size() const { return static_cast<int>(records_.size()); }
  bool empty() const { return records_.empty(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

  /// Null outside the list.
  std::shared_ptr<Record> GetItemAt(int index) const {
    return index >= 0 && index < size() ? records_[index] : nullptr;
  }

 private:
  Records<Record> records_;
  int generation_ = 0;
};

}  // namespace vemla
