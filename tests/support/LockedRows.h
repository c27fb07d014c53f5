#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <filesystem>
#include <string>

#include "platform/DataProtection.h"

namespace rz::test {

// Makes a stored configuration's settings unreadable the way a lost key does: they are protected
// again with a key that is thrown away. Returns the stored text, which must stay as it is.
inline std::string LockConfigRow(const std::filesystem::path& database, const std::string& id) {
    auto key = database.parent_path() / ".lost.key";
    auto locked = platform::DataProtection(key).Protect(R"({"Name":"lost"})");
    std::filesystem::remove(key);
    SQLite::Database db(database.string(), SQLite::OPEN_READWRITE);
    SQLite::Statement st(db, "UPDATE ConnectorConfig SET DetailJson = ? WHERE Id = ?");
    st.bind(1, locked);
    st.bind(2, id);
    st.exec();
    return locked;
}

// The stored (protected) text of a configuration's settings.
inline std::string StoredDetail(const std::filesystem::path& database, const std::string& id) {
    SQLite::Database db(database.string());
    SQLite::Statement st(db, "SELECT DetailJson FROM ConnectorConfig WHERE Id = ?");
    st.bind(1, id);
    return st.executeStep() ? st.getColumn(0).getString() : std::string();
}

}  // namespace rz::test
