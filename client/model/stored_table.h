// A local table described once: each column's name and type, as the table was first made, and the
// field of the record that it holds. The statements that make, fill and read the table, and the
// readers of its rows, are made from that description, so that a column is named in one place.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/model/sql_database.h"

namespace vemla {

enum class SqlType {
  Key,  ///< The row's id, which SQLite assigns.
  Integer,
  Text,
};

template <class Record>
struct Column {
  std::u16string_view name;
  SqlType type;
  /// What an insert writes. None: the caller gives the value (the key is always SQLite's).
  SqlValue (*put)(const Record&) = nullptr;
  /// Reads the column into the record. None: a load doesn't select it.
  void (*get)(Record&, const CSqlQuery&, int column) = nullptr;
};

/// A missing or empty text reads as none.
inline OptionalText TextAt(const CSqlQuery& row, int column) {
  return NonEmpty(OrEmpty(row.GetText(column)));
}

/// Columns that hold a field of the record as it is.
template <class Record>
struct Columns {
  template <auto kField, std::int64_t kNull>
  static constexpr Column<Record> Key(std::u16string_view name) {
    return {name, SqlType::Key, nullptr, [](Record& record, const CSqlQuery& row, int column) {
              record.*kField = row.GetInt(column, kNull);
            }};
  }
  template <auto kField>
  static constexpr Column<Record> Text(std::u16string_view name) {
    return {name, SqlType::Text, [](const Record& record) { return SqlValue(record.*kField); },
            [](Record& record, const CSqlQuery& row, int column) {
              record.*kField = TextAt(row, column);
            }};
  }
  /// A byte count.
  template <auto kField>
  static constexpr Column<Record> Count(std::u16string_view name) {
    return {name, SqlType::Integer,
            [](const Record& record) { return SqlValue((record.*kField).load()); },
            [](Record& record, const CSqlQuery& row, int column) {
              record.*kField = row.GetInt(column, 0);
            }};
  }
  /// An enumeration or a flag, stored as its number; NULL reads as kNull.
  template <auto kField, auto kNull>
  static constexpr Column<Record> Number(std::u16string_view name) {
    return {name, SqlType::Integer,
            [](const Record& record) { return SqlValue(static_cast<int>(record.*kField)); },
            [](Record& record, const CSqlQuery& row, int column) {
              record.*kField = static_cast<decltype(kNull)>(
                  row.GetInt(column, static_cast<std::int64_t>(kNull)));
            }};
  }
};

template <class Record>
class StoredTable {
 public:
  constexpr StoredTable(std::u16string_view name, std::span<const Column<Record>> columns)
      : name_(name), columns_(columns) {}

  std::u16string_view name() const { return name_; }

  /// "create table NAME(id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, …)".
  std::u16string Create() const {
    return Joined(u"create table " + std::u16string(name_) + u"(", u", ",
                  [](const auto& column) {
                    constexpr std::u16string_view kTypes[] = {u" INTEGER PRIMARY KEY AUTOINCREMENT",
                                                              u" INTEGER", u" TEXT"};
                    return std::u16string(column.name) +
                           std::u16string(kTypes[static_cast<int>(column.type)]);
                  }) +
           u")";
  }

  /// "insert into NAME values(null,?,…)", with every column but the key bound.
  std::u16string Insert() const {
    return Joined(u"insert into " + std::u16string(name_) + u" values(", u",",
                  [](const auto& column) {
                    return std::u16string(column.type == SqlType::Key ? u"null" : u"?");
                  }) +
           u")";
  }

  /// The insert's values in column order; the caller's fill the columns that the record doesn't.
  std::vector<SqlValue> Values(const Record& record, SqlValues callers = {}) const {
    std::vector<SqlValue> values;
    auto given = callers.begin();
    for (const Column<Record>& column : columns_) {
      if (column.type == SqlType::Key) continue;
      if (column.put) {
        values.push_back(column.put(record));
      } else if (given != callers.end()) {
        values.push_back(*given++);
      } else {
        throw CSqlException(CSqlException::kWrapperError, u"No value for " + Name(column));
      }
    }
    return values;
  }

  /// "select a,b,… from NAME" with the columns that a load reads, in their order.
  std::u16string Select() const {
    std::u16string statement = u"select ";
    for (const Column<Record>& column : columns_) {
      if (!column.get) continue;
      if (statement.back() != u' ') statement += u',';
      statement += column.name;
    }
    return statement + u" from " + std::u16string(name_);
  }

  /// Reads a row that Select gave.
  void Read(Record& record, const CSqlQuery& row) const {
    int index = 0;
    for (const Column<Record>& column : columns_) {
      if (column.get) column.get(record, row, index++);
    }
  }

  /// "a=?,b=?" for the named columns, each of which the table must have.
  std::u16string Assign(std::initializer_list<std::u16string_view> names) const {
    std::u16string assignments;
    for (const std::u16string_view name : names) {
      const bool known = std::ranges::any_of(
          columns_, [&](const Column<Record>& column) { return column.name == name; });
      if (!known) {
        throw CSqlException(CSqlException::kWrapperError,
                            std::u16string(name_) + u" has no " + std::u16string(name));
      }
      if (!assignments.empty()) assignments += u',';
      assignments += std::u16string(name) + u"=?";
    }
    return assignments;
  }

 private:
  std::u16string Name(const Column<Record>& column) const {
    return std::u16string(name_) + u"." + std::u16string(column.name);
  }

  template <class Part>
  std::u16string Joined(std::u16string text, std::u16string_view separator, Part part) const {
    bool first = true;
    for (const Column<Record>& column : columns_) {
      if (!first) text += separator;
      first = false;
      text += part(column);
    }
    return text;
  }

  std::u16string_view name_;
  std::span<const Column<Record>> columns_;
};

}  // namespace vemla
