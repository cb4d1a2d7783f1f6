// A column of numbers kept as variable-length second differences: the sample sizes and key-picture
// numbers of an MP4 track, which would otherwise take four bytes each, mostly fit one.
//
// Each residual is a run of 7-bit groups, most significant first, in bits 7-1 of its bytes; bit 0
// marks the last byte. The first group is signed, so small negative residuals stay short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace splitter {

/// How a value predicts the next: the sync table steps by its last delta, the size table repeats
/// its last value. `kSign` is the delta's part in the residual.
template <int kSign>
class CodedTable {
 public:
  class Decoder {
   public:
    /// The next value, or none once the table is used up.
    bool Next(const CodedTable& table, int64_t& value) {
      if (at_ >= table.bytes_.size()) return false;
      int64_t residual = static_cast<int8_t>(table.bytes_[at_]) >> 1;
      while (!(table.bytes_[at_++] & 1) && at_ < table.bytes_.size()) {
        residual = residual * 128 + (table.bytes_[at_] >> 1);
      }
      value = residual + last_ - kSign * delta_;
      delta_ = value - last_;
      last_ = value;
      return true;
    }

   private:
    size_t at_ = 0;
    int64_t last_ = 0;
    int64_t delta_ = 0;
  };

  void Append(int64_t value) {
    const int64_t residual = value - last_ + kSign * delta_;
    delta_ = value - last_;
    last_ = value;
    int groups = 1;
    while (groups < 10 && (residual >> (7 * groups - 1)) != 0 &&
           (residual >> (7 * groups - 1)) != -1)
      ++groups;
    for (int group = groups - 1; group >= 0; --group) {
      const auto bits = static_cast<uint8_t>((residual >> (7 * group)) & 0x7F);
      bytes_.push_back(static_cast<uint8_t>(bits << 1 | (group == 0 ? 1 : 0)));
    }
    ++count_;
  }

  bool empty() const { return count_ == 0; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t count_ = 0;
  int64_t last_ = 0;
  int64_t delta_ = 0;
};

/// Key-picture numbers: they rise by about the same step each time.
using SyncTable = CodedTable<-1>;
/// Sample sizes: they stay near the last one.
using SizeTable = CodedTable<+1>;

}  // namespace splitter
