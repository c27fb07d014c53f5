/*
 * Runs an SMB2 client and file reader against real smbd servers and checks listings, file bytes,
 * status codes and error texts. Tests that leave the server running take a server per variant from
 * Samba(), while those that stop, freeze or kill one build their own, so that the disruption stays
 * with them. Low-level tests go from a logged-in client to a connected share to a folder listing;
 * the others drive a reader that opens its own connection. The reconnect tests turn read-ahead off
 * where a read has to reach the server, and use a WaitLog to time a second thread by what the
 * reader reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "SambaFixture.h"
#include "fileshare/smb2/SMB2FileReader.h"
#include "fileshare/smb2/SimpleProtectedNegotiationToken.h"

using namespace rz::smb2;
using namespace rz::smb2::test;

namespace {

// Opens, lists and closes a folder in one go, so no handle outlives the call when the query
// returns. A folder that cannot be opened throws, because the fatal gtest assertions need a void
// function. The listing's own final status is left for the caller to check in Code.
DirectoryListing ListFolder(SMB2FileStore& store, const std::string& path) {
    auto opened = store.CreateFile(path, AccessMask::GenericRead, FileAttributes::Directory, 0x1, FILE_OPEN,
                                   CreateOptions::DirectoryFile);
    if (!opened.Handle) throw std::runtime_error("Cannot open folder " + path + ": " + ToString(opened.Code));
    auto listing = store.QueryDirectory(*opened.Handle, "*", FileInformationClass::FileDirectoryInformation);
    EXPECT_EQ(store.CloseFile(*opened.Handle), NTStatus::STATUS_SUCCESS);
    return listing;
}

// Drops the two dot entries so that an empty folder compares equal to an empty set. Being a set,
// it ignores the order of the entries and also how often a name came back.
std::set<std::string> Names(const DirectoryListing& listing) {
    std::set<std::string> names;
    for (const auto& e : listing.Entries)
        if (e.FileName != "." && e.FileName != "..") names.insert(e.FileName);
    return names;
}

// Reads from offset 0 to the end in requests of at most chunk bytes. Short reads are accepted and
// continued from where they ended: 10 bytes with a chunk of 4 are asked for as 4, 4 and 2 when
// each read is filled.
std::vector<std::uint8_t> ReadAll(SMB2FileReader& reader, std::size_t chunk) {
    std::vector<std::uint8_t> all(reader.Size());
    std::size_t done = 0;
    while (done < all.size()) {
        std::size_t n = reader.Read(done, std::span(all.data() + done, std::min(chunk, all.size() - done)));
        // Zero ends the loop, which would otherwise spin forever. The resize below then cuts the
        // result to what arrived, so a comparison with the full file fails on length instead of
        // comparing zero padding.
        if (n == 0) break;
        done += n;
    }
    all.resize(done);
    return all;
}

// A private server of its own (the tests kill and restart it) with the movie in its "data" share.
std::unique_ptr<SambaServer> StartServerWithMovie(std::vector<std::string> global = {}) {
    SambaConfig config;
    config.Global = std::move(global);
    config.Shares.push_back({"data", "data", {}});
    auto server = std::make_unique<SambaServer>(config);
    auto bytes = MovieBytes();
    // Written between construction and Start, so this relies on the constructor having created the
    // share's folder already.
    std::ofstream out(server->Folder("data") / MovieName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so the file has its full size before a client can ask for it.
    out.close();
    server->Start();
    return server;
}

// Logs in as the variant's own configured user. The port is read at the time of the call, so the
// settings describe the server as it runs now.
SMB2ConnectionSettings SettingsFor(SambaVariant variant) {
    auto& server = Samba(variant);
    return SMB2ConnectionSettings{"127.0.0.1", server.Port(), "", server.Config().User, server.Config().Password};
}

}  // namespace

// ---- one configuration with many shares, a guest share, a denied share, a hidden share ----

TEST(SambaMain, ListsDiskSharesAcrossManyFragments) {
    auto client = LoggedInClient(SambaVariant::Main);
    EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB300);
    auto [shares, status] = client->ListShares();
    ASSERT_EQ(status, NTStatus::STATUS_SUCCESS);
    ASSERT_TRUE(shares);
    std::set<std::string> names(shares->begin(), shares->end());
    for (const char* expected : {"data", "guest", "denied", "hidden$"}) EXPECT_TRUE(names.count(expected)) << expected;
    for (int i = 1; i <= ExtraShareCount; ++i) EXPECT_TRUE(names.count(ExtraShareName(i))) << ExtraShareName(i);
    // The interprocess share is left out by its kind and not by its trailing dollar sign: hidden$
    // is expected in the same list.
    EXPECT_FALSE(names.count("IPC$"));
    // The listing leaves the connection usable.
    auto [store, treeStatus] = client->TreeConnect("data");
    EXPECT_EQ(treeStatus, NTStatus::STATUS_SUCCESS);
}

TEST(SambaMain, ListsAFolderOfThreeThousandEntriesOverSeveralResponses) {
    auto client = LoggedInClient(SambaVariant::Main);
    // Three thousand entries with 64 fixed bytes each, before their names, need at least 192000
    // bytes, so a limit of 65536 takes three responses or more. With a larger limit the test could
    // pass on a single response, hence the fatal assertion.
    ASSERT_LE(client->MaxTransactSize(), 65536u);  // forces several QUERY_DIRECTORY responses
    auto [store, status] = client->TreeConnect("data");
    ASSERT_TRUE(store) << ToString(status);
    auto listing = ListFolder(*store, "big");
    // This status is the normal end of an enumeration. Another code here would mean that the
    // listing stopped early, even if it returned some entries.
    EXPECT_EQ(listing.Code, NTStatus::STATUS_NO_MORE_FILES);
    auto expected = BigFolderNames();
    EXPECT_EQ(Names(listing), std::set<std::string>(expected.begin(), expected.end()));
    for (const auto& e : listing.Entries) {
        if (e.FileName != "." && e.FileName != "..") {
            EXPECT_EQ(e.EndOfFile, 1u) << e.FileName;
        }
    }
}

TEST(SambaMain, FoldersRootEmptyNestedAndMissing) {
    auto client = LoggedInClient(SambaVariant::Main);
    auto [store, status] = client->TreeConnect("data");
    ASSERT_TRUE(store);

    auto root = ListFolder(*store, "");
    EXPECT_EQ(Names(root), (std::set<std::string>{MovieName, "big", "empty", "sub"}));
    for (const auto& e : root.Entries) {
        if (e.FileName == MovieName) {
            EXPECT_EQ(e.EndOfFile, MovieSize);
            EXPECT_FALSE(e.IsDirectory());
        } else if (e.FileName == "sub") {
            EXPECT_TRUE(e.IsDirectory());
        }
    }

    auto empty = ListFolder(*store, "empty");
    EXPECT_TRUE(Names(empty).empty());
    EXPECT_EQ(empty.Code, NTStatus::STATUS_NO_MORE_FILES);

    // Path parts are joined with backslashes, as SMB expects. The non-ASCII folder name also
    // checks the conversion between this string and the UTF-16 names on the wire.
    EXPECT_EQ(Names(ListFolder(*store, "sub\\深い フォルダ")), std::set<std::string>{"note.txt"});

    // Calls CreateFile directly because ListFolder would turn the failure into an exception and
    // lose the two codes checked below.
    auto missing = store->CreateFile("no such folder", AccessMask::GenericRead, FileAttributes::Directory, 0x1,
                                     FILE_OPEN, CreateOptions::DirectoryFile);
    EXPECT_FALSE(missing.Handle);
    EXPECT_EQ(missing.Status, FileStatus::FILE_DOES_NOT_EXIST);
    EXPECT_EQ(missing.Code, NTStatus::STATUS_OBJECT_NAME_NOT_FOUND);
}

TEST(SambaMain, ShareErrorsComeBackAsStatuses) {
    auto client = LoggedInClient(SambaVariant::Main);
    EXPECT_EQ(client->TreeConnect("denied").second, NTStatus::STATUS_ACCESS_DENIED);
    EXPECT_EQ(client->TreeConnect("nonexistent").second, NTStatus::STATUS_BAD_NETWORK_NAME);
    auto [hidden, status] = client->TreeConnect("hidden$");
    EXPECT_TRUE(hidden) << ToString(status);
}

// The user name and password are made up, so the login has to succeed as a guest. A guest session
// is not signed, which is why signing must be off even though the login succeeded.
TEST(SambaMain, GuestLoginReachesTheGuestShareWithoutSigning) {
    auto& server = Samba(SambaVariant::Main);
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port())) << client.LastError();
    ASSERT_EQ(client.Login("127.0.0.1", "visitor", "anything"), NTStatus::STATUS_SUCCESS) << client.LastError();
    EXPECT_TRUE(client.IsLoggedIn());
    EXPECT_FALSE(client.SigningRequired());
    auto [store, status] = client.TreeConnect("guest");
    ASSERT_TRUE(store) << ToString(status);
    EXPECT_EQ(Names(ListFolder(*store, "")), std::set<std::string>{"welcome.txt"});
}

namespace {

// Passes everything to the NTLM client and keeps the server's final token.
class RecordingAuthenticationClient : public IAuthenticationClient {
public:
    // Keeps a reference, so the wrapped client must outlive this object. The handshake's state
    // stays in the wrapped client.
    explicit RecordingAuthenticationClient(NTLMAuthenticationClient& inner) : _inner(inner) {}
    std::optional<Bytes> InitializeSecurityContext(ByteSpan blob) override { return _inner.InitializeSecurityContext(blob); }
    Bytes GetSessionKey() const override { return _inner.GetSessionKey(); }
    bool VerifyFinalToken(ByteSpan blob) override {
        // The span is a view of the caller's buffer, so the bytes are copied to be parsed after
        // the login. Copying before the check keeps the token even when verification fails.
        FinalToken.assign(blob.begin(), blob.end());
        Verified = _inner.VerifyFinalToken(blob);
        return Verified;
    }
    Bytes FinalToken;
    // Stays false both when the check failed and when it was never called, so a true value proves
    // that the login handed over a final token.
    bool Verified = false;

private:
    NTLMAuthenticationClient& _inner;
};

}  // namespace

TEST(SambaMain, FinalSpnegoReplyIsAcceptedWithAVerifiedMic) {
    auto& server = Samba(SambaVariant::Main);
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    NTLMAuthenticationClient ntlm("127.0.0.1", server.Config().User, server.Config().Password, "cifs/127.0.0.1");
    RecordingAuthenticationClient recording(ntlm);
    ASSERT_EQ(client.Login(recording), NTStatus::STATUS_SUCCESS) << client.LastError();
    EXPECT_TRUE(recording.Verified);
    auto token = SimpleProtectedNegotiationToken::ReadToken(recording.FinalToken, 0, false);
    // The cast gives null if the token is of another kind or missing, and the assertion stops the
    // test before it is used. The pointer borrows from token, which must stay alive for the
    // checks.
    auto* response = dynamic_cast<SimpleProtectedNegotiationTokenResponse*>(token.get());
    ASSERT_TRUE(response);
    EXPECT_EQ(response->State, SimpleProtectedNegotiationTokenResponse::AcceptCompleted);
    EXPECT_TRUE(response->MechanismListMIC);
}

TEST(SambaMain, WrongPasswordIsAClearError) {
    auto& server = Samba(SambaVariant::Main);
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(client.Login("127.0.0.1", server.Config().User, "wrong"), NTStatus::STATUS_LOGON_FAILURE);
    EXPECT_FALSE(client.IsLoggedIn());
    // Without a session the call is a misuse and throws, unlike a share the server refuses, which
    // comes back as a status.
    EXPECT_THROW(client.TreeConnect("data"), InvalidOperation);

    // The same failure through the reader, which reports it as an exception carrying both the
    // server's status and a readable text.
    SMB2FileReader reader({"127.0.0.1", server.Port(), "", server.Config().User, "wrong"}, "data", MovieName);
    try {
        reader.Open();
        FAIL() << "the login should fail";
    } catch (const SMB2Error& e) {
        EXPECT_EQ(e.Status, NTStatus::STATUS_LOGON_FAILURE);
        EXPECT_NE(std::string(e.what()).find("wrong user name or password"), std::string::npos) << e.what();
    }
}

TEST(SambaMain, DisconnectForgetsTheSessionAndTheNextConnectUsesTheNewName) {
    auto& server = Samba(SambaVariant::Main);
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server.Port()));
    ASSERT_EQ(client.Login("127.0.0.1", server.Config().User, server.Config().Password), NTStatus::STATUS_SUCCESS);
    EXPECT_NE(client.SessionId(), 0u);
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsLoggedIn());
    EXPECT_EQ(client.SessionId(), 0u);
    EXPECT_FALSE(client.SigningRequired());
    // Disconnect leaves the object usable but unconnected: a login has to be preceded by a new
    // Connect.
    EXPECT_THROW(client.Login("x", "y", "z"), InvalidOperation);

    // The same client object connects again under another name for the same machine, so a name
    // remembered from the first connection would show up in ServerName.
    ASSERT_TRUE(client.Connect("localhost", server.Port())) << client.LastError();
    EXPECT_EQ(client.ServerName(), "localhost");
    ASSERT_EQ(client.Login("localhost", server.Config().User, server.Config().Password), NTStatus::STATUS_SUCCESS);
    auto [store, status] = client.TreeConnect("data");
    EXPECT_TRUE(store) << ToString(status);
}

TEST(SambaMain, ReaderReadsByteExactWithPipelinedReads) {
    SMB2FileReader reader(SettingsFor(SambaVariant::Main), "data", MovieName);
    reader.Open();
    ASSERT_EQ(reader.Size(), MovieSize);
    // The limit must reach 1 MiB for the 3 MiB requests below to be split into three reads of that
    // size.
    EXPECT_GE(reader.Client().MaxReadSize(), 1048576u);
    auto expected = MovieBytes();
    reader.SetReadAhead(0);
    // Compared inside EXPECT_TRUE so that a mismatch does not make gtest print both byte vectors.
    EXPECT_TRUE(ReadAll(reader, 3 * 1024 * 1024) == expected);  // three 1 MiB READs in flight
    reader.SetReadAhead(4 * 1024 * 1024);
    EXPECT_TRUE(ReadAll(reader, 100000) == expected);  // a player's small sequential reads, through the window

    // Unaligned ranges across chunk boundaries and the end of the file.
    const std::pair<std::uint64_t, std::size_t> ranges[] = {
        {1, 10}, {1048570, 20}, {MovieSize - 100, 100}, {MovieSize - 5, 50}, {MovieSize, 10}, {MovieSize + 10, 10}};
    // The range at 1048570 with 20 bytes ends at 1048589 and so crosses the 1 MiB mark at 1048576.
    // The one starting 5 bytes before the end asks for 50 and must get 5, and those at or past the
    // end must get 0.
    for (auto [offset, length] : ranges) {
        std::vector<std::uint8_t> buffer(length);
        std::size_t n = reader.Read(offset, buffer);
        // The test for offset comes first because the subtraction is unsigned: at MovieSize + 10
        // it would wrap to a huge number and expect all 10 bytes.
        std::size_t expectedCount = offset >= MovieSize ? 0 : std::min<std::size_t>(length, MovieSize - offset);
        ASSERT_EQ(n, expectedCount) << offset;
        // The offset is capped at the file size so that the iterator stays within expected. For
        // reads past the end n is 0, so the compared range is empty.
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n),
                               expected.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(offset, MovieSize))))
            << offset;
    }
    // Proves that the bytes came over one connection and that no failure was hidden by a
    // reconnect.
    EXPECT_EQ(reader.ReconnectCount(), 0);
    reader.Close();
}

TEST(SambaMain, MissingFileAndShareAreClearErrors) {
    SMB2FileReader missingFile(SettingsFor(SambaVariant::Main), "data", "nothing.mkv");
    try {
        missingFile.Open();
        FAIL();
    } catch (const SMB2Error& e) {
        EXPECT_EQ(e.Status, NTStatus::STATUS_OBJECT_NAME_NOT_FOUND);
    }
    std::vector<std::uint8_t> buffer(10);
    EXPECT_THROW(missingFile.Read(0, buffer), InvalidOperation);  // not open after a failed open
    SMB2FileReader missingShare(SettingsFor(SambaVariant::Main), "nope", MovieName);
    EXPECT_THROW(missingShare.Open(), SMB2Error);
}

TEST(SambaErrors, ClosedPortIsAClearError) {
    // The port was bound and released again, so a connection is refused as long as no other
    // process takes it in the meantime.
    std::uint16_t port = SambaServer::FreePort();
    SMB2Client client;
    EXPECT_FALSE(client.Connect("127.0.0.1", port));
    EXPECT_NE(client.LastError().find("Connection refused"), std::string::npos) << client.LastError();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_THROW(client.Login("d", "u", "p"), InvalidOperation);

    SMB2FileReader reader({"127.0.0.1", port, "", "u", "p"}, "data", "x");
    try {
        reader.Open();
        FAIL();
    } catch (const SMB2Error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot connect to the SMB server 127.0.0.1"), std::string::npos) << e.what();
    }
}

// ---- one configuration per dialect ----

class SambaDialect : public ::testing::TestWithParam<SambaVariant> {};

TEST_P(SambaDialect, NegotiatesSignsOrEncryptsAndServesSharesFoldersAndFiles) {
    auto client = LoggedInClient(GetParam());
    switch (GetParam()) {
        case SambaVariant::Smb202Signed:
            EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB202);
            EXPECT_TRUE(client->SigningRequired());
            break;
        case SambaVariant::Smb210:
            EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB210);
            break;
        case SambaVariant::Smb300Encrypted:
            EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB300);
            EXPECT_TRUE(client->EncryptSessionData());
            break;
        case SambaVariant::Smb300Signed:
            EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB300);
            EXPECT_TRUE(client->SigningRequired());
            EXPECT_FALSE(client->EncryptSessionData());
            break;
        case SambaVariant::Smb300ShareEncrypted:
            EXPECT_EQ(client->Dialect(), SMB2Dialect::SMB300);
            // Here encryption belongs to the share and not to the session, so the session flag
            // must be off while the connected share reports encryption further down.
            EXPECT_FALSE(client->EncryptSessionData());
            break;
        default: break;
    }
    const bool encrypted =
        GetParam() == SambaVariant::Smb300Encrypted || GetParam() == SambaVariant::Smb300ShareEncrypted;
    auto [shares, status] = client->ListShares();
    ASSERT_EQ(status, NTStatus::STATUS_SUCCESS) << client->LastError();
    ASSERT_TRUE(shares);
    // Compares the whole vector, so an extra share or a duplicate fails too, unlike the lookups by
    // name in the test with many shares.
    EXPECT_EQ(*shares, std::vector<std::string>{"data"});

    auto [store, treeStatus] = client->TreeConnect("data");
    ASSERT_TRUE(store) << ToString(treeStatus);
    EXPECT_EQ(store->EncryptShareData(), encrypted);
    EXPECT_EQ(Names(ListFolder(*store, "")), (std::set<std::string>{MovieName, "empty", "sub"}));
    // The share is disconnected before the logoff because its connection belongs to the session
    // that the logoff ends.
    EXPECT_EQ(store->Disconnect(), NTStatus::STATUS_SUCCESS);
    EXPECT_EQ(client->Logoff(), NTStatus::STATUS_SUCCESS);
    EXPECT_FALSE(client->IsLoggedIn());

    SMB2FileReader reader(SettingsFor(GetParam()), "data", MovieName);
    reader.Open();
    // A request of 2097159 bytes is seven more than 2 MiB, so the second one starts at an odd
    // offset and the read boundaries drift away from the 1 MiB marks.
    EXPECT_TRUE(ReadAll(reader, 2 * 1024 * 1024 + 7) == MovieBytes());
}

INSTANTIATE_TEST_SUITE_P(Variants, SambaDialect,
                         ::testing::Values(SambaVariant::Smb202Signed, SambaVariant::Smb210,
                                           SambaVariant::Smb300Encrypted, SambaVariant::Smb300Signed,
                                           SambaVariant::Smb300ShareEncrypted),
                         [](const auto& info) {
                             // gtest needs a distinct alphanumeric name for each value. The
                             // default case stands for Smb300Encrypted, so a variant added to the
                             // list needs its own case here or two tests would share a name.
                             switch (info.param) {
                                 case SambaVariant::Smb202Signed: return std::string("Smb202Signed");
                                 case SambaVariant::Smb210: return std::string("Smb210");
                                 case SambaVariant::Smb300Signed: return std::string("Smb300Signed");
                                 case SambaVariant::Smb300ShareEncrypted: return std::string("Smb300ShareEncrypted");
                                 default: return std::string("Smb300Encrypted");
                             }
                         });

// ---- reconnect ----

TEST(SambaRestart, ReaderReconnectsOnceAfterTheServerRestarts) {
    SambaConfig config;
    config.Shares.push_back({"data", "data", {}});
    SambaServer server(config);
    auto bytes = MovieBytes();
    {
        // The inner scope closes and flushes the file before the server starts.
        std::ofstream out(server.Folder("data") / MovieName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    server.Start();
    SMB2FileReader reader({"127.0.0.1", server.Port(), "", config.User, config.Password}, "data", MovieName);
    reader.Open();
    reader.SetReadAhead(0);  // every read goes to the server
    std::vector<std::uint8_t> buffer(4096);
    ASSERT_EQ(reader.Read(0, buffer), buffer.size());

    // The reader keeps the port it was given when it was built, so the restarted server has to
    // come back on that same port.
    server.Stop();
    server.Start();
    ASSERT_EQ(reader.Read(1000000, buffer), buffer.size());
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 1000000));
    EXPECT_EQ(reader.ReconnectCount(), 1);

    // A server that stays away makes the read fail clearly instead of hanging.
    server.Stop();
    EXPECT_THROW(reader.Read(0, buffer), SMB2Error);
}

namespace {

// What a reader's wait listener heard, and a way to wait for it from another thread.
struct WaitLog {
    std::mutex Mutex;
    std::condition_variable Changed;
    // In order of arrival: true when the reader starts to wait for its server, false when the wait
    // is over.
    std::vector<bool> Heard;

    // The callback captures this, so the log must outlive the reader that holds it. The tests
    // declare the log first, which makes it the last to be destroyed.
    std::function<void(bool)> Listener() {
        return [this](bool waiting) {
            std::lock_guard lock(Mutex);
            Heard.push_back(waiting);
            Changed.notify_all();
        };
    }
    // True once the reader said it waits (bounded).
    bool AwaitWaiting() {
        std::unique_lock lock(Mutex);
        // The predicate is checked under the lock before sleeping, so a report that came before
        // this call is not missed and a spurious wakeup does not count. After 30 seconds without a
        // report the result is false.
        return Changed.wait_for(lock, std::chrono::seconds(30), [&] { return !Heard.empty(); });
    }
    std::vector<bool> Snapshot() {
        // Returns a copy made under the lock, since the listener may still add to the vector from
        // another thread.
        std::lock_guard lock(Mutex);
        return Heard;
    }
};

std::unique_ptr<SMB2FileReader> OpenMovieReader(SambaServer& server, std::chrono::milliseconds window, WaitLog& log) {
    auto reader = std::make_unique<SMB2FileReader>(
        SMB2ConnectionSettings{"127.0.0.1", server.Port(), "", server.Config().User, server.Config().Password}, "data",
        MovieName);
    reader->Open();
    reader->SetReadAhead(0);  // every read goes to the server
    reader->SetReconnectPolicy({window, std::chrono::milliseconds(50), std::chrono::milliseconds(400)});
    // Set after Open, so nothing that happens while opening can appear in the log.
    reader->SetWaitListener(log.Listener());
    return reader;
}

}  // namespace

// The server goes away and comes back while a read waits for it: the read returns the file's bytes.
TEST(SambaRestart, ReaderWaitsForItsServerWithinTheReconnectWindow) {
    auto server = StartServerWithMovie();
    WaitLog log;
    auto reader = OpenMovieReader(*server, std::chrono::seconds(60), log);
    std::vector<std::uint8_t> buffer(4096);
    ASSERT_EQ(reader->Read(0, buffer), buffer.size());

    server->Stop();
    // The read below blocks this thread, so another one has to bring the server back. It waits for
    // the reader's report first; an earlier start could let the read succeed without ever waiting.
    std::thread restarter([&] {
        if (log.AwaitWaiting()) server->Start();
    });
    std::size_t count = 0;
    // The macro catches an exception, so the join is reached even when the read fails. Destroying
    // a thread that is still joinable would end the process.
    EXPECT_NO_THROW(count = reader->Read(1000000, buffer));
    restarter.join();
    EXPECT_EQ(count, buffer.size());
    const auto bytes = MovieBytes();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 1000000));
    // One wait is reported as exactly one pair, however many connection attempts were made in
    // between.
    EXPECT_EQ(log.Snapshot(), (std::vector<bool>{true, false}));
}

// A server that hangs without closing the connection makes the reader give up naming why.
TEST(SambaRestart, ReaderGivingUpOnASilentServerSaysWhy) {
    auto server = StartServerWithMovie();
    WaitLog log;
    auto reader = OpenMovieReader(*server, std::chrono::seconds(1), log);
    reader->SetReadAhead(0);
    std::vector<std::uint8_t> buffer(4096);
    ASSERT_EQ(reader->Read(0, buffer), buffer.size());
    // Stopped processes keep their sockets open, so the reader sees no closed connection and can
    // tell only from the missing answer.
    server->Freeze();
    try {
        reader->Read(100000, buffer);
        FAIL() << "the read must fail once the window has passed";
    } catch (const SMB2Error& e) {
        const std::string text = e.what();
        // The text must hold both the window that passed and, after the colon, the cause of the
        // last failure.
        EXPECT_NE(text.find("did not come back within 1 s: "), std::string::npos) << text;
        EXPECT_NE(text.find("did not answer"), std::string::npos) << text;
    }
    server->Thaw();
}

// A server that hangs is said to be waited for while the read still waits for its answer, long
// before the response timeout would reconnect; the read takes the answer once the server goes on.
TEST(SambaRestart, ReaderSaysItWaitsForASilentServerBeforeItGivesUpOnTheAnswer) {
    auto server = StartServerWithMovie();
    WaitLog log;
    // Built by hand because the silence delay is set before Open here, while OpenMovieReader opens
    // the reader itself.
    SMB2FileReader reader({"127.0.0.1", server->Port(), "", server->Config().User, server->Config().Password}, "data",
                          MovieName);
    reader.SetSilenceDelay(std::chrono::milliseconds(300));
    reader.Open();
    reader.SetReadAhead(0);
    reader.SetReconnectPolicy({std::chrono::seconds(60), std::chrono::milliseconds(50), std::chrono::milliseconds(400)});
    reader.SetWaitListener(log.Listener());
    std::vector<std::uint8_t> buffer(4096);
    ASSERT_EQ(reader.Read(0, buffer), buffer.size());
    // A read that is answered in time must not be reported as a wait.
    EXPECT_TRUE(log.Snapshot().empty());

    server->Freeze();
    std::thread thawer([&] {
        // The result is ignored on purpose of the thaw: even if no report comes within the bound,
        // the server must go on so that the blocked read can end.
        log.AwaitWaiting();
        server->Thaw();
    });
    std::size_t count = 0;
    EXPECT_NO_THROW(count = reader.Read(1000000, buffer));
    thawer.join();
    EXPECT_EQ(count, buffer.size());
    const auto bytes = MovieBytes();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin() + 1000000));
    EXPECT_EQ(log.Snapshot(), (std::vector<bool>{true, false}));
    EXPECT_EQ(reader.ReconnectCount(), 0);  // told by the silence, not by a failed reconnect
}

// A server that stays away past the window fails the read with the reason; a cancelled wait ends at
// once; a server back without the file fails at once instead of waiting for the window.
TEST(SambaRestart, ReaderGivesUpAfterItsWindowAndOnWhatReconnectingCannotMend) {
    auto server = StartServerWithMovie();
    std::vector<std::uint8_t> buffer(4096);
    {
        WaitLog log;
        auto reader = OpenMovieReader(*server, std::chrono::seconds(1), log);
        ASSERT_EQ(reader->Read(0, buffer), buffer.size());
        server->Stop();
        try {
            reader->Read(0, buffer);
            FAIL() << "the read must fail once the window has passed";
        } catch (const SMB2Error& e) {
            EXPECT_NE(std::string(e.what()).find("did not come back within 1 s"), std::string::npos) << e.what();
        }
        // Giving up does not report the end of a wait: the exception tells it, so no false
        // follows.
        EXPECT_EQ(log.Snapshot(), std::vector<bool>{true});
        // Each block leaves the server running for the next one, whose reader has to open the
        // movie first.
        server->Start();
    }
    {
        WaitLog log;
        auto reader = OpenMovieReader(*server, std::chrono::seconds(60), log);
        server->Stop();
        rz::core::CancelSource cancel;
        // Cancelling waits for the report, so the token fires during the wait and not before the
        // read. With a window of 60 seconds, the exception can then only come from the
        // cancellation.
        std::thread canceller([&] {
            if (log.AwaitWaiting()) cancel.Cancel();
        });
        EXPECT_THROW(reader->Read(0, buffer, cancel.Token()), rz::core::OperationCanceled);
        canceller.join();
        server->Start();
    }
    {
        WaitLog log;
        auto reader = OpenMovieReader(*server, std::chrono::seconds(60), log);
        server->Stop();
        // Removed while the server is down, so the reader has to open the file anew on the
        // restarted server and is told that it is gone. This block must stay last, since the movie
        // is not written again.
        std::filesystem::remove(server->Folder("data") / MovieName);
        server->Start();
        try {
            reader->Read(0, buffer);
            FAIL() << "a file gone from the share cannot be read again";
        } catch (const SMB2Error& e) {
            EXPECT_EQ(e.Status, NTStatus::STATUS_OBJECT_NAME_NOT_FOUND) << e.what();
        }
        // The server was already back when the read began, so reconnecting worked at once and
        // there was no wait to report.
        EXPECT_TRUE(log.Snapshot().empty());
    }
}

TEST(SambaRestart, ReaderReturnsTheFileBytesWhenItsConnectionIsKilledMidFile) {
    auto server = StartServerWithMovie();
    SMB2FileReader reader({"127.0.0.1", server->Port(), "", server->Config().User, server->Config().Password}, "data",
                          MovieName);
    reader.Open();
    reader.SetReadAhead(1024 * 1024);
    const auto expected = MovieBytes();
    std::vector<std::uint8_t> all(reader.Size());
    constexpr std::size_t chunk = 65536;
    int killed = 0;
    for (std::size_t done = 0; done < all.size();) {
        // The offset is 1572864, or 24 chunks of 65536, so the comparison matches only while the
        // reads before it return full chunks. A short read could step over it, and the check that
        // one process was killed would then fail.
        if (done == 1536 * 1024) killed = server->KillConnections();  // within the second window
        std::size_t n = reader.Read(done, std::span(all.data() + done, std::min(chunk, all.size() - done)));
        ASSERT_GT(n, 0u) << done;
        done += n;
    }
    ASSERT_EQ(killed, 1);
    EXPECT_EQ(reader.ReconnectCount(), 1);
    // Finds the first differing offset, so that a failure shows where the data went wrong, for
    // example at a window's edge or where the connection was killed.
    std::size_t firstWrong = 0;
    while (firstWrong < all.size() && all[firstWrong] == expected[firstWrong]) ++firstWrong;
    EXPECT_EQ(firstWrong, all.size()) << "the bytes read differ from the file from offset " << firstWrong;
}

namespace {

// Bounded wait until the client has noticed that its connection is gone.
bool NoticesLoss(SMB2Client& client) {
    // Polls 500 times with 10 ms between, about 5 seconds at most, and stops as soon as the client
    // reports the loss.
    for (int i = 0; i < 500 && client.IsConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !client.IsConnected();
}

}  // namespace

TEST(SambaRestart, SignedInClientConnectsAndSignsInAgainAfterItsServerWasGone) {
    // Mandatory signing makes the later check meaningful: the session set up after the loss must
    // be signed like the first.
    auto server = StartServerWithMovie({"server signing = mandatory"});
    // These refer into the server's own configuration, so they stay valid through Stop and Start
    // but not beyond the server object.
    const auto& user = server->Config().User;
    const auto& password = server->Config().Password;
    SMB2Client client;
    ASSERT_TRUE(client.Connect("127.0.0.1", server->Port())) << client.LastError();
    ASSERT_EQ(client.Login("127.0.0.1", user, password), NTStatus::STATUS_SUCCESS) << client.LastError();
    auto [store, status] = client.TreeConnect("data");
    ASSERT_TRUE(store) << ToString(status);
    const std::set<std::string> rootNames{MovieName};

    // The serving process killed, the server still listening: the store's next request signs in
    // again and connects its share again.
    ASSERT_EQ(server->KillConnections(), 1);
    // Waiting here makes sure that the next request finds the connection already lost, instead of
    // being sent on it and failing midway.
    ASSERT_TRUE(NoticesLoss(client));
    EXPECT_EQ(Names(ListFolder(*store, "")), rootNames);
    EXPECT_TRUE(client.IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", user, password));
    EXPECT_TRUE(client.SigningRequired());

    // Stopped and started again on the same port: the share list and a new share work.
    server->Stop();
    ASSERT_TRUE(NoticesLoss(client));
    server->Start();
    auto [shares, listStatus] = client.ListShares();
    ASSERT_EQ(listStatus, NTStatus::STATUS_SUCCESS) << client.LastError();
    EXPECT_EQ(*shares, std::vector<std::string>{"data"});

    // The server stays away: each request tries once and fails clearly.
    server->Stop();
    ASSERT_TRUE(NoticesLoss(client));
    try {
        client.TreeConnect("data");
        FAIL() << "the server is down";
    } catch (const ReconnectError& e) {
        // A refused TCP connection yields no SMB status, so the error carries the success code and
        // the reason is in its text. Callers must not read this status as a request that worked.
        EXPECT_EQ(e.Status, NTStatus::STATUS_SUCCESS);
        const std::string text = e.what();
        EXPECT_NE(text.find("connecting again failed"), std::string::npos) << text;
        EXPECT_NE(text.find("Connection refused"), std::string::npos) << text;
    }
    EXPECT_THROW(ListFolder(*store, ""), ReconnectError);

    // Back again: the same store serves again.
    server->Start();
    // The failed attempt above did not use up the store: its next request connects, signs in and
    // reaches the share again.
    EXPECT_EQ(Names(ListFolder(*store, "")), rootNames);
}
