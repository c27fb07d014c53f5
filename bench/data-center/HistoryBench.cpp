// Saves 10,000 history records one call at a time through the store and reads them back by
// configuration. The peer: raw SQLiteCpp, one prepared upsert per save on a file set up as the
// store's (WAL, synchronous=NORMAL, each save its own transaction), then the same rows in one
// transaction for scale.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Converts through a floating-point duration, so fractions survive: 1,500 microseconds give 1.5.
static double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int main() {
    constexpr int N = 10000;
    fs::path dir = fs::temp_directory_path() / ("rz-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("RZ_HOME", dir.c_str(), 1);

    // Both callbacks fetch the current user's protector on each call instead of holding on to one.
    rz::data::CoreDataService store(rz::data::DataProtector{
        [](std::string_view plain) { return rz::platform::DataProtection::ForCurrentUser()->Protect(plain); },
        [](std::string_view text) { return rz::platform::DataProtection::ForCurrentUser()->Unprotect(text); }});
    // Stands before t0, so the time until this call returns is not part of the save figure.
    store.InitializeAsync(dir / "core.sqlite");
    auto t0 = Clock::now();
    // Each i gives its own path, so the saves differ in every path and name. Positions are only
    // payload: from i = 934 on (1401) they exceed the duration of 1400.
    for (int i = 0; i < N; ++i)
        store.SaveHistoryAsync("config", "/media/folder/file-" + std::to_string(i) + ".mkv", i * 1.5, 1400,
                               "file-" + std::to_string(i), "/media/folder/file-" + std::to_string(i) + ".mkv",
                               std::nullopt);
    auto t1 = Clock::now();
    auto rows = store.GetHistoriesByConfigIdAsync("config");
    auto t2 = Clock::now();

    auto rawPath = dir / "raw.sqlite";
    // Declared outside the block because the figures are printed after the database has closed.
    double perSave = 0, oneTransaction = 0;
    {
        // The block's end finalizes the statement and then closes the database, in reverse order
        // of declaration, before the folder is removed.
        SQLite::Database db(rawPath.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(R"(CREATE TABLE "MediaHistory" ("Id" TEXT PRIMARY KEY, "Position" NUMERIC, "Duration" NUMERIC,
                   "LastUpdateTime" TEXT, "Link" TEXT, "Name" TEXT, "ConfigId" TEXT, "SourceJson" TEXT))");
        // SQLite already keeps an automatic index for a TEXT primary key, so each insert here
        // maintains two indexes on the same column.
        db.exec(R"(CREATE INDEX "IX_MediaHistory_Id" ON "MediaHistory"("Id"))");
        db.exec("PRAGMA journal_mode=WAL");
        db.exec("PRAGMA synchronous=NORMAL");
        // Compiled once and reused for both rounds. Seven values are bound and SourceJson is a
        // literal NULL. The keys of the two rounds differ, so the conflict branch is parsed but
        // not taken.
        SQLite::Statement st(db, R"(INSERT INTO "MediaHistory" VALUES (?, ?, ?, ?, ?, ?, ?, NULL)
            ON CONFLICT("Id") DO UPDATE SET "Position" = excluded."Position", "Duration" = excluded."Duration",
            "LastUpdateTime" = excluded."LastUpdateTime", "Link" = excluded."Link", "Name" = excluded."Name",
            "ConfigId" = excluded."ConfigId", "SourceJson" = excluded."SourceJson")");
        // The table argument is a file name prefix, not an SQL table: save(3, "batch-") writes the
        // key "config_/media/folder/batch-3.mkv".
        auto save = [&](int i, const char* table) {
            std::string path = "/media/folder/" + std::string(table) + std::to_string(i) + ".mkv";
            // SQLite refuses new bindings on a statement that has been stepped and not reset. A
            // reset keeps the old values, but all seven are bound again below.
            st.reset();
            st.bind(1, "config_" + path);
            st.bind(2, i * 1.5);
            st.bind(3, 1400.0);
            st.bind(4, "2026-12-17T06:00:00+00:00");
            st.bind(5, path);
            st.bind(6, "file-" + std::to_string(i));
            st.bind(7, "config");
            st.exec();
        };
        auto r0 = Clock::now();
        for (int i = 0; i < N; ++i) save(i, "file-");
        auto r1 = Clock::now();
        // From here the inserts share one transaction. The commit falls inside the timed span, and
        // leaving the scope without it would roll the rows back.
        SQLite::Transaction tx(db);
        for (int i = 0; i < N; ++i) save(i, "batch-");
        tx.commit();
        auto r2 = Clock::now();
        perSave = Ms(r1 - r0);
        oneTransaction = Ms(r2 - r1);
    }
    std::printf("store: %d saves, one call each: %.1f ms (%.0f saves/s)\n", N, Ms(t1 - t0), N / (Ms(t1 - t0) / 1000));
    std::printf("store: read back %zu by configuration: %.1f ms\n", rows.size(), Ms(t2 - t1));
    std::printf("raw SQLiteCpp: %d prepared upserts, one transaction each: %.1f ms\n", N, perSave);
    std::printf("raw SQLiteCpp: %d prepared upserts in one transaction: %.1f ms\n", N, oneTransaction);
    std::printf("ratio store saves / raw saves: %.2fx\n", Ms(t1 - t0) / perSave);
    fs::remove_all(dir);
    // The exit code also checks the store: a read that returns other than N rows fails the run.
    return rows.size() == N ? 0 : 1;
}
