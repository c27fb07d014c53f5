#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "core/json/Json.h"

namespace rz::data {

// One column of a record's table: the member's name, its SQLite type word and whether it is the key.
struct ColumnInfo {
    std::string Name;
    std::string TypeWord;  // INTEGER, BIGINT, REAL, NUMERIC or TEXT
    bool IsKey = false;
    const json::Field* Field = nullptr;
};

// A record type as a table: one column per JSON member, in declaration order. Every column is
// nullable; the key column is the table's primary key.
struct TableInfo {
    std::string Name;
    std::vector<ColumnInfo> Columns;
    const json::RecordInfo* Record = nullptr;
    // Turns a stored value into the record's value and back for chosen columns (protection at rest).
    std::function<std::string(std::string_view column, const std::string& value)> Protect;
    std::function<std::string(std::string_view column, const std::string& value)> Unprotect;
    std::vector<std::string> ProtectedColumns;

    const ColumnInfo& Key() const;
    bool IsProtected(std::string_view column) const;
};

// Builds the table of a record type from its descriptor; keyColumn names the key member. Fails
// (std::logic_error) for member types that have no column form.
TableInfo MakeTable(std::string_view name, const json::RecordInfo& record, std::string_view keyColumn);

template <json::Record R>
TableInfo MakeTable(std::string_view keyColumn) {
    return MakeTable(json::RecordOf<R>::Name, json::RecordInfoOf<R>(), keyColumn);
}

// The type word of a member's codec.
std::string ColumnTypeWord(const json::Codec& codec);

// `"Name" TYPE` plus " PRIMARY KEY" for the key.
std::string ColumnDefinition(const ColumnInfo& column);

// Creates the table with its "IX_<table>_<key>" index, or adds the missing columns (matched ignoring
// ASCII case) and the missing index to an existing one. Never drops or changes existing columns.
// Fails before changing anything when an existing table lacks the key column.
void EnsureTable(SQLite::Database& db, const TableInfo& table);

// Binds the record's values to the statement's parameters first..first+columns-1 in column order,
// skipping the key when withKey is false. Plain texts are bound without a copy: clear the bindings
// (BoundRecord) before the record goes.
void BindRecord(SQLite::Statement& st, int first, const void* record, const TableInfo& table, bool withKey);
void BindKey(SQLite::Statement& st, int index, const void* record, const TableInfo& table);
// Clears the statement's bindings when it goes out of scope, however the step ended.
class BoundRecord {
public:
    explicit BoundRecord(SQLite::Statement& st) : _st(st) {}
    ~BoundRecord();
    BoundRecord(const BoundRecord&) = delete;
    BoundRecord& operator=(const BoundRecord&) = delete;

private:
    SQLite::Statement& _st;
};

// Reads a row selected with SelectColumns(table) into a fresh record.
void ReadRow(SQLite::Statement& st, void* record, const TableInfo& table);

// `"A", "B", ...` in column order.
std::string SelectColumns(const TableInfo& table);

}  // namespace rz::data
