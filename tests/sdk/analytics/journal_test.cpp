#include "sdk/analytics/journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "sdk/sdk_test_support.h"

namespace sdk {
namespace {

using sdk_testing::TempDataFolder;

std::string JournalMode(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close_v2(db);
    return mode;
}

TEST(JournalTest, AppendsFromTwoThreadsAreAllKeptEachThreadInItsOrder) {
    TempDataFolder data;
    constexpr int kPerThread = 400;
    {
        auto journal = Journal::OpenInDataFolder();
        ASSERT_EQ(journal->file(), data.File("analytics.db"));
        auto writer = [&](std::string service) {
            for (int i = 0; i < kPerThread; ++i)
                ASSERT_TRUE(journal->Append(service, "e" + std::to_string(i),
                                            "{\"i\":" + std::to_string(i) + "}"));
        };
        std::thread a(writer, "sdk-thread");
        std::thread b(writer, "main-thread");
        a.join();
        b.join();
    }
    EXPECT_EQ(JournalMode(data.File("analytics.db")), "wal");

    auto reopened = Journal::Open(data.File("analytics.db"));
    auto all = reopened->Read();
    ASSERT_EQ(all.size(), 2u * kPerThread);
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].id, all[i].id);
    for (std::string service : {"sdk-thread", "main-thread"}) {
        auto mine = reopened->Read(service);
        ASSERT_EQ(mine.size(), size_t{kPerThread});
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(mine[i].service, service);
            EXPECT_EQ(mine[i].name, "e" + std::to_string(i));
            EXPECT_EQ(mine[i].parameters, "{\"i\":" + std::to_string(i) + "}");
            EXPECT_GT(mine[i].timeMs, 1'600'000'000'000) << "wall-clock milliseconds";
        }
    }
}

// The game's journal opens in the background (creating it syncs the disk several times);
// what is reported before is written once it is open, in order and with its own time.
TEST(JournalTest, EventsReportedBeforeTheFileIsOpenAreWrittenInOrderOnceItIs) {
    TempDataFolder data;
    const auto file = data.File("analytics.db");
    auto journal = Journal::OpenLater(file);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(journal->Append("firebase", "early" + std::to_string(i), "{}"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is opened yet";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto reportedBy = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    journal->OpenNow();
    EXPECT_TRUE(journal->Append("appmetrica", "after", "{}"));
    auto all = Journal::Open(file)->Read();
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].name, "early" + std::to_string(i));
        EXPECT_LT(all[i].timeMs, reportedBy) << "the time it was reported, not written";
    }
    EXPECT_EQ(all[3].name, "after");

    // Nobody opening it is no reason to lose them either: the journal writes them as it goes.
    const auto second = data.File("second.db");
    Journal::OpenLater(second)->Append("firebase", "only", "{}");
    ASSERT_EQ(Journal::Open(second)->Read().size(), 1u);
    auto background = Journal::OpenInBackground(data.File("third.db"));
    for (int i = 0; i < 50; ++i) background->Append("firebase", "e" + std::to_string(i), "{}");
    auto third = background->Read();
    ASSERT_EQ(third.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(third[i].name, "e" + std::to_string(i));
}

TEST(JournalTest, AnEventIsKeptEvenWhenTheProcessDiesRightAfterIt) {
    TempDataFolder data;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto journal = Journal::Open(data.File("analytics.db"));
        for (int i = 0; i < 5; ++i) journal->Append("firebase", "before_kill", "{}");
        _exit(0);  // no destructor, no close
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(Journal::Open(data.File("analytics.db"))->Read("firebase").size(), 5u);
}

// A damaged journal is moved aside and a fresh one takes its place, so one bad file does not
// cost every later run its events; the old file stays for a look.
TEST(JournalTest, AFileThatIsNoDatabaseIsMovedAsideAndAFreshJournalStarts) {
    TempDataFolder data;
    data.Write("analytics.db", std::string(4096, 'x'));
    engine::LogCapture log;
    auto journal = Journal::OpenInDataFolder();
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "damaged analytics journal"))
        << log.Joined();
    EXPECT_EQ(journal->file(), data.File("analytics.db"));
    EXPECT_TRUE(journal->Append("appmetrica", "GameData", "\"x\""));
    EXPECT_EQ(journal->Read().size(), 1u);
    int asideFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.File("")))
        asideFiles += entry.path().filename().string().starts_with("analytics.db.corrupt-");
    EXPECT_EQ(asideFiles, 1);
}

// What cannot be opened for other reasons (here a folder in the journal's place) is left as
// it is, and the run keeps its events in memory.
TEST(JournalTest, AJournalThatCannotBeOpenedIsNamedAndTheRunKeepsItsEventsInMemory) {
    TempDataFolder data;
    std::filesystem::create_directories(data.File("analytics.db"));
    engine::LogCapture log;
    auto journal = Journal::OpenInDataFolder();
    EXPECT_TRUE(log.ContainsLevel(engine::LogLevel::Error, "events are kept in memory"))
        << log.Joined();
    EXPECT_TRUE(journal->file().empty());
    EXPECT_TRUE(std::filesystem::is_directory(data.File("analytics.db")));
    EXPECT_TRUE(journal->Append("appmetrica", "GameData", "\"x\""));
    EXPECT_EQ(journal->Read().size(), 1u);
}

}  // namespace
}  // namespace sdk
