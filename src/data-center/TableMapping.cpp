#include "data-center/TableMapping.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include <SQLiteCpp/Column.h>

#include "core/Text.h"

namespace rz::data {
namespace {

using json::DateTimeOffset;
using json::Guid;
using json::Kind;
using json::TypeTag;

template <class T>
bool Is(const json::Field& f) {
    return f.type == &TypeTag<T>;
}

const json::Codec& Unwrapped(const json::Codec& codec) {
    return (codec.kind == Kind::Nullable && codec.inner) ? *codec.inner : codec;
}

bool Supported(const json::Field& f) {
    if (f.codec->kind == Kind::Enum) return true;
    return Is<std::string>(f) || Is<json::Text>(f) || Is<bool>(f) || Is<std::optional<bool>>(f) ||
           Is<std::int32_t>(f) || Is<std::optional<std::int32_t>>(f) || Is<std::int64_t>(f) ||
           Is<std::optional<std::int64_t>>(f) || Is<double>(f) || Is<std::optional<double>>(f) || Is<float>(f) ||
           Is<std::optional<float>>(f) || Is<DateTimeOffset>(f) || Is<std::optional<DateTimeOffset>>(f) ||
           Is<Guid>(f) || Is<std::optional<Guid>>(f);
}

template <class T>
const T* Member(const json::Field& f, const void* record) {
    return static_cast<const T*>(f.Ptr(record));
}
template <class T>
T* Member(const json::Field& f, void* record) {
    return static_cast<T*>(f.Ptr(record));
}

// A plain text is bound where it lies (a danmaku cache is tens of megabytes): the record outlives
// the statement's step, and the store clears the bindings before the record goes (BoundRecord).
void BindText(SQLite::Statement& st, int i, const std::string& value, const ColumnInfo& c, const TableInfo& t) {
    if (t.Protect && t.IsProtected(c.Name))
        st.bind(i, t.Protect(c.Name, value));
    else
        st.bindNoCopy(i, value);
}

}  // namespace

BoundRecord::~BoundRecord() {
    try {
        _st.clearBindings();
    } catch (const SQLite::Exception&) {
    }
}

namespace {

void BindValue(SQLite::Statement& st, int i, const void* record, const ColumnInfo& c, const TableInfo& t) {
    const json::Field& f = *c.Field;
    if (f.codec->kind == Kind::Enum) return st.bind(i, static_cast<std::int64_t>(f.codec->enumGet(f.Ptr(record))));
    if (Is<std::string>(f)) return BindText(st, i, *Member<std::string>(f, record), c, t);
    if (Is<json::Text>(f)) {
        const auto& v = *Member<json::Text>(f, record);
        return v ? BindText(st, i, *v, c, t) : st.bind(i);
    }
    if (Is<bool>(f)) return st.bind(i, *Member<bool>(f, record) ? 1 : 0);
    if (Is<std::optional<bool>>(f)) {
        const auto& v = *Member<std::optional<bool>>(f, record);
        return v ? st.bind(i, *v ? 1 : 0) : st.bind(i);
    }
    if (Is<std::int32_t>(f)) return st.bind(i, *Member<std::int32_t>(f, record));
    if (Is<std::optional<std::int32_t>>(f)) {
        const auto& v = *Member<std::optional<std::int32_t>>(f, record);
        return v ? st.bind(i, *v) : st.bind(i);
    }
    if (Is<std::int64_t>(f)) return st.bind(i, static_cast<std::int64_t>(*Member<std::int64_t>(f, record)));
    if (Is<std::optional<std::int64_t>>(f)) {
        const auto& v = *Member<std::optional<std::int64_t>>(f, record);
        return v ? st.bind(i, static_cast<std::int64_t>(*v)) : st.bind(i);
    }
    if (Is<double>(f)) return st.bind(i, *Member<double>(f, record));
    if (Is<std::optional<double>>(f)) {
        const auto& v = *Member<std::optional<double>>(f, record);
        return v ? st.bind(i, *v) : st.bind(i);
    }
    if (Is<float>(f)) return st.bind(i, static_cast<double>(*Member<float>(f, record)));
    if (Is<std::optional<float>>(f)) {
        const auto& v = *Member<std::optional<float>>(f, record);
        return v ? st.bind(i, static_cast<double>(*v)) : st.bind(i);
    }
    if (Is<DateTimeOffset>(f)) return st.bind(i, Member<DateTimeOffset>(f, record)->ToIso());
    if (Is<std::optional<DateTimeOffset>>(f)) {
        const auto& v = *Member<std::optional<DateTimeOffset>>(f, record);
        return v ? st.bind(i, v->ToIso()) : st.bind(i);
    }
    if (Is<Guid>(f)) return st.bind(i, Member<Guid>(f, record)->ToString());
    if (Is<std::optional<Guid>>(f)) {
        const auto& v = *Member<std::optional<Guid>>(f, record);
        return v ? st.bind(i, v->ToString()) : st.bind(i);
    }
    throw std::logic_error("No column form for member " + std::string(f.name));
}

[[noreturn]] void BadValue(const TableInfo& t, const ColumnInfo& c, std::string_view what) {
    throw std::runtime_error("The " + t.Name + " table holds " + std::string(what) + " in column " + c.Name + ".");
}

std::string ReadText(const SQLite::Column& col, const ColumnInfo& c, const TableInfo& t) {
    std::string text = col.getString();
    if (t.Unprotect && t.IsProtected(c.Name)) return t.Unprotect(c.Name, text);
    return text;
}

DateTimeOffset ReadDate(const SQLite::Column& col, const ColumnInfo& c, const TableInfo& t) {
    auto v = DateTimeOffset::ParseIso(col.getString());
    if (!v) BadValue(t, c, "a value that is not a date");
    return *v;
}

Guid ReadGuid(const SQLite::Column& col, const ColumnInfo& c, const TableInfo& t) {
    auto v = Guid::Parse(col.getString(), true);
    if (!v) BadValue(t, c, "a value that is not a GUID");
    return *v;
}

void ReadValue(const SQLite::Column& col, void* record, const ColumnInfo& c, const TableInfo& t) {
    const json::Field& f = *c.Field;
    const bool null = col.isNull();
    if (f.codec->kind == Kind::Enum) {
        f.codec->enumSet(f.Ptr(record), null ? 0 : col.getInt64());
        return;
    }
    if (Is<std::string>(f)) {
        *Member<std::string>(f, record) = null ? std::string() : ReadText(col, c, t);
    } else if (Is<json::Text>(f)) {
        auto& v = *Member<json::Text>(f, record);
        if (null) v.reset(); else v = ReadText(col, c, t);
    } else if (Is<bool>(f)) {
        *Member<bool>(f, record) = !null && col.getInt64() != 0;
    } else if (Is<std::optional<bool>>(f)) {
        auto& v = *Member<std::optional<bool>>(f, record);
        if (null) v.reset(); else v = col.getInt64() != 0;
    } else if (Is<std::int32_t>(f)) {
        *Member<std::int32_t>(f, record) = null ? 0 : col.getInt();
    } else if (Is<std::optional<std::int32_t>>(f)) {
        auto& v = *Member<std::optional<std::int32_t>>(f, record);
        if (null) v.reset(); else v = col.getInt();
    } else if (Is<std::int64_t>(f)) {
        *Member<std::int64_t>(f, record) = null ? 0 : col.getInt64();
    } else if (Is<std::optional<std::int64_t>>(f)) {
        auto& v = *Member<std::optional<std::int64_t>>(f, record);
        if (null) v.reset(); else v = col.getInt64();
    } else if (Is<double>(f)) {
        *Member<double>(f, record) = null ? 0 : col.getDouble();
    } else if (Is<std::optional<double>>(f)) {
        auto& v = *Member<std::optional<double>>(f, record);
        if (null) v.reset(); else v = col.getDouble();
    } else if (Is<float>(f)) {
        *Member<float>(f, record) = null ? 0.0f : static_cast<float>(col.getDouble());
    } else if (Is<std::optional<float>>(f)) {
        auto& v = *Member<std::optional<float>>(f, record);
        if (null) v.reset(); else v = static_cast<float>(col.getDouble());
    } else if (Is<DateTimeOffset>(f)) {
        *Member<DateTimeOffset>(f, record) = null ? DateTimeOffset{} : ReadDate(col, c, t);
    } else if (Is<std::optional<DateTimeOffset>>(f)) {
        auto& v = *Member<std::optional<DateTimeOffset>>(f, record);
        if (null) v.reset(); else v = ReadDate(col, c, t);
    } else if (Is<Guid>(f)) {
        *Member<Guid>(f, record) = null ? Guid{} : ReadGuid(col, c, t);
    } else if (Is<std::optional<Guid>>(f)) {
        auto& v = *Member<std::optional<Guid>>(f, record);
        if (null) v.reset(); else v = ReadGuid(col, c, t);
    } else {
        throw std::logic_error("No column form for member " + std::string(f.name));
    }
}

std::string Quote(std::string_view name) { return std::string("\"") + std::string(name) + "\""; }

}  // namespace

const ColumnInfo& TableInfo::Key() const {
    for (const auto& c : Columns)
        if (c.IsKey) return c;
    throw std::logic_error("Table " + Name + " has no key column.");
}

bool TableInfo::IsProtected(std::string_view column) const {
    for (const auto& c : ProtectedColumns)
        if (c == column) return true;
    return false;
}

std::string ColumnTypeWord(const json::Codec& codec) {
    switch (Unwrapped(codec).kind) {
        case Kind::Bool:
        case Kind::Int32:
        case Kind::Enum: return "INTEGER";
        case Kind::Int64: return "BIGINT";
        case Kind::Float: return "REAL";
        case Kind::Double: return "NUMERIC";
        default: return "TEXT";
    }
}

TableInfo MakeTable(std::string_view name, const json::RecordInfo& record, std::string_view keyColumn) {
    TableInfo table;
    table.Name = std::string(name);
    table.Record = &record;
    bool keyFound = false;
    for (const json::Field& f : record.Fields) {
        if (f.Has(json::NotInJson)) continue;
        if (!Supported(f)) throw std::logic_error("No column form for member " + std::string(f.name) + " of " + table.Name);
        ColumnInfo c{std::string(f.name), ColumnTypeWord(*f.codec), f.name == keyColumn, &f};
        keyFound |= c.IsKey;
        table.Columns.push_back(std::move(c));
    }
    if (!keyFound) throw std::logic_error("Table " + table.Name + " has no member " + std::string(keyColumn));
    return table;
}

std::string ColumnDefinition(const ColumnInfo& column) {
    return Quote(column.Name) + " " + column.TypeWord + (column.IsKey ? " PRIMARY KEY" : "");
}

void EnsureTable(SQLite::Database& db, const TableInfo& table) {
    SQLite::Statement exists(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?");
    exists.bind(1, table.Name);
    exists.executeStep();
    const bool present = exists.getColumn(0).getInt() > 0;

    if (!present) {
        std::string sql = "CREATE TABLE " + Quote(table.Name) + " (";
        for (std::size_t i = 0; i < table.Columns.size(); ++i)
            sql += (i ? ", " : "") + ColumnDefinition(table.Columns[i]);
        db.exec(sql + ")");
    } else {
        std::vector<std::string> existing;
        SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
        info.bind(1, table.Name);
        while (info.executeStep()) existing.push_back(info.getColumn(0).getString());
        auto has = [&](const std::string& name) {
            for (const auto& e : existing)
                if (core::EqualsIgnoreCaseAscii(e, name)) return true;
            return false;
        };
        if (!has(table.Key().Name))
            throw std::runtime_error("The " + table.Name + " table of the database has no " + table.Key().Name +
                                     " column; the file was left unchanged.");
        for (const auto& c : table.Columns)
            if (!has(c.Name)) db.exec("ALTER TABLE " + Quote(table.Name) + " ADD COLUMN " + ColumnDefinition(c));
    }

    std::vector<std::string> indexes;
    SQLite::Statement idx(db, "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?");
    idx.bind(1, table.Name);
    while (idx.executeStep()) indexes.push_back(idx.getColumn(0).getString());
    for (const auto& c : table.Columns) {
        if (!c.IsKey) continue;
        std::string name = "IX_" + table.Name + "_" + c.Name;
        bool found = false;
        for (const auto& i : indexes) found |= (i == name);
        if (!found) db.exec("CREATE INDEX " + Quote(name) + " ON " + Quote(table.Name) + "(" + Quote(c.Name) + ")");
    }
}

void BindRecord(SQLite::Statement& st, int first, const void* record, const TableInfo& table, bool withKey) {
    int i = first;
    for (const auto& c : table.Columns) {
        if (c.IsKey && !withKey) continue;
        BindValue(st, i++, record, c, table);
    }
}

void BindKey(SQLite::Statement& st, int index, const void* record, const TableInfo& table) {
    BindValue(st, index, record, table.Key(), table);
}

void ReadRow(SQLite::Statement& st, void* record, const TableInfo& table) {
    table.Record->Reset(record);
    for (std::size_t i = 0; i < table.Columns.size(); ++i)
        ReadValue(st.getColumn(static_cast<int>(i)), record, table.Columns[i], table);
}

std::string SelectColumns(const TableInfo& table) {
    std::string out;
    for (std::size_t i = 0; i < table.Columns.size(); ++i) out += (i ? ", " : "") + Quote(table.Columns[i].Name);
    return out;
}

}  // namespace rz::data
