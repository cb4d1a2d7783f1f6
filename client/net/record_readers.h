// Reads single keys, whole records and lists of records out of a parsed reply. Each key of a
// record has its code page; a key that is missing, of the wrong kind or empty leaves its field
// missing and the reading goes on.
#pragma once

#include <optional>
#include <span>
#include <string>

#include <json/value.h>

#include "client/model/account_records.h"
#include "client/model/content_records.h"
#include "client/model/record_list.h"
#include "client/model/reply_status.h"
#include "client/model/transfer_records.h"

namespace vemla {

enum class JsonRead {
  Ok = 0,
  Missing = -1,   ///< Or null.
  Unusable = -2,  ///< An empty text, or no 32-bit integer.
  NotText = -3,
};

/// The member, or null when the value is no object or lacks it. With a second key, the member of
/// the object that the first one names.
const Json::Value* FindMember(const Json::Value& value, const char* key,
                              const char* second = nullptr);

[[nodiscard]] JsonRead ReadJsonText(const Json::Value& value, const char* key, const char* second,
                                    OptionalText& out, CodePage page);
/// The string's bytes as they are.
[[nodiscard]] JsonRead ReadJsonNarrowText(const Json::Value& value, const char* key,
                                          const char* second, std::optional<std::string>& out);
/// Only a JSON integer; the out value is kept on failure.
[[nodiscard]] JsonRead ReadJsonInt(const Json::Value& value, const char* key, const char* second,
                                   std::int64_t& out);

/// One key of a record.
template <class Record>
struct Field {
  const char* key;
  OptionalText Record::*member;
  CodePage page;
};

template <class Record>
using Fields = std::span<const Field<Record>>;

/// Counts the keys that read.
template <class Record>
int ReadFields(const Json::Value& value, Fields<Record> fields, Record& record) {
  int read = 0;
  for (const auto& field : fields) {
    OptionalText text;
    if (ReadJsonText(value, field.key, nullptr, text, field.page) != JsonRead::Ok) continue;
    record.*field.member = std::move(text);
    ++read;
  }
  return read;
}

/// A fresh record from the keys of an object; a value that is no object gives an empty record.
template <class Record>
Record ReadRecord(const Json::Value& value, Fields<Record> fields) {
  Record record;
  ReadFields(value, fields, record);
  return record;
}

/// Appends a record for each element that is an object with at least one of the keys. Missing
/// when the list is missing, null or no array.
template <class Record>
JsonRead ReadList(const Json::Value& reply, const char* list_key, Fields<Record> fields,
                  RecordList<Record>& target) {
  const Json::Value* list = FindMember(reply, list_key);
  if (!list || !list->isArray()) return JsonRead::Missing;
  for (const Json::Value& element : *list) {
    Record record;
    if (element.isObject() && ReadFields(element, fields, record) > 0) {
      target.Append(std::move(record));
    }
  }
  return JsonRead::Ok;
}

/// A number in a string, read as the C library's atoi reads it; none when the key doesn't read.
std::optional<std::int64_t> ReadNumberText(const Json::Value& value, const char* key);

CPageInfo ReadPageInfo(const Json::Value& reply);
JsonRead ReadKeywords(const Json::Value& reply, std::vector<std::u16string>& target);

// The keys of each record.
extern const Fields<CReplyStatus> kReplyStatusFields;
extern const Fields<CSessionInfo> kSessionFields;
extern const Fields<CVideoInfo> kVideoFields;
extern const Fields<CVideoDetail> kVideoDetailFields;
extern const Fields<CRelatedVideoInfo> kRelatedVideoFields;
extern const Fields<CMyUploadInfo> kMyUploadFields;
extern const Fields<CColumnInfo> kColumnFields;
extern const Fields<CCommentInfo> kCommentFields;
extern const Fields<CWapLink> kWapLinkFields;
extern const Fields<CRegisterResult> kRegisterResultFields;
extern const Fields<CUpgradeInfo> kUpgradeFields;
extern const Fields<CUploadAddress> kUploadAddressFields;
extern const Fields<CUserInfo> kUserFields;
extern const Fields<CMySpaceUser> kMySpaceUserFields;

}  // namespace vemla
