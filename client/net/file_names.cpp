#include "client/net/file_names.h"

namespace vemla {

std::u16string SanitizeFileName(std::u16string_view name) {
  std::u16string safe(name);
  for (char16_t& unit : safe) {
    switch (unit) {
      case u'\\':
      case u'/':
      case u':':
      case u'*':
      case u'?':
      case u'"':
      case u'|': unit = u'_'; break;
      case u'<': unit = u'['; break;
      case u'>': unit = u']'; break;
      default: break;
    }
  }
  return safe;
}

}  // namespace vemla
