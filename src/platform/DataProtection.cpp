/*
 * Encrypts short texts with a key kept in a file and turns them into prefixed Base64, and reverses
 * that. Protect and Unprotect both get the key from Key(), which reads the file once and caches it
 * under the mutex; just the Protect path may create the file. Creation is built for several
 * processes racing: one key wins the name, and the losers discard theirs and read the winner's.
 * ForCurrentUser hands out one shared instance per key path, so its users share the cached key as
 * well.
 */
#include "platform/DataProtection.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <vector>

#include <spdlog/spdlog.h>

#include "core/Base64.h"
#include "core/Paths.h"
#include "platform/ErrnoText.h"

namespace rz::platform {
namespace fs = std::filesystem;

namespace {

// These sizes and the associated data below are part of the stored format: changing one makes
// existing values, or the key file itself, unreadable.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Bound to every value, so a value made by another format version never authenticates.
constexpr std::string_view kAssociatedData = "rzdp1";

using Bytes = std::vector<unsigned char>;
using Key = std::array<unsigned char, kKeySize>;

// Being noreturn, it can end a function that must return a value, as LoadOrCreateKey does.
[[noreturn]] void Fail(const std::string& message) { throw DataProtectionError(message); }

// Frees the context on each way out, including the exceptions Fail throws halfway through Protect
// or Unprotect.
struct CipherContext {
    EVP_CIPHER_CTX* Ctx = EVP_CIPHER_CTX_new();
    CipherContext() {
        if (!Ctx) Fail("Cannot create a cipher context.");
    }
    ~CipherContext() { EVP_CIPHER_CTX_free(Ctx); }
};

// Reads the key file; nullopt when it does not exist.
std::optional<Key> ReadKeyFile(const fs::path& path) {
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. The checks
    // below use the descriptor, so they apply to the very file that is read, even if the name is
    // replaced meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("Cannot open the data protection key " + path.string() + ": " + ErrnoText(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail("Cannot inspect the data protection key " + path.string() + ": " + ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) Fail("The data protection key " + path.string() + " is not a regular file.");
    if (st.st_uid != ::geteuid()) Fail("The data protection key " + path.string() + " belongs to another user.");
    if (st.st_size != static_cast<off_t>(kKeySize))
        Fail("The data protection key " + path.string() + " has " + std::to_string(st.st_size) + " bytes instead of " +
             std::to_string(kKeySize) + "; it is left as it is.");
    // Removes group and other access: a file with mode 0644 has 044 under this mask and is set to
    // 0600.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    Key key{};
    std::size_t got = 0;
    while (got < kKeySize) {
        ssize_t n = ::read(fd, key.data() + got, kKeySize - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before 32 bytes were read, for instance because it was
        // shortened after the size check. The partial key is wiped before throwing.
        if (n <= 0) {
            OPENSSL_cleanse(key.data(), key.size());
            Fail("Cannot read the data protection key " + path.string() + ".");
        }
        got += static_cast<std::size_t>(n);
    }
    return key;
}

// Repeats after short writes and interrupted calls. True also means that fsync succeeded, so the
// key's bytes are flushed before the file gets its final name.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Publishes a new key under the path unless one exists already. A complete temporary file is hard
// linked to the name, so a racing reader never sees a partly written key; where the file system has
// no hard links, an exclusive create is used. Returns false when another key won the race.
bool TryCreateKeyFile(const fs::path& path, const Key& key) {
    auto folder = path.parent_path();
    // Placed in the same folder because a hard link cannot cross file systems. mkstemp replaces
    // the X characters in this buffer, so temp then holds the real name.
    std::string temp = (folder / (path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(temp.data());  // mode 0600
    if (fd < 0) Fail("Cannot create a file in " + folder.string() + ": " + ErrnoText(errno));
    bool written = WriteAll(fd, key.data(), key.size());
    // Saved at once, as close and unlink may overwrite errno before the message is built.
    int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        Fail("Cannot write the data protection key " + temp + ": " + ErrnoText(writeError));
    }
    // link fails with EEXIST when the name is taken, whereas a rename would replace the existing
    // key and lose the values protected with it.
    int linked = ::link(temp.c_str(), path.c_str());
    int linkError = errno;
    ::unlink(temp.c_str());
    if (linked == 0) return true;
    if (linkError == EEXIST) return false;
    // These four codes are taken to mean that hard links are unavailable here; other errors are
    // reported instead of trying the fallback.
    if (linkError != EPERM && linkError != ENOTSUP && linkError != EOPNOTSUPP && linkError != ENOSYS)
        Fail("Cannot create the data protection key " + path.string() + ": " + ErrnoText(linkError));

    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        Fail("Cannot create the data protection key " + path.string() + ": " + ErrnoText(errno));
    }
    written = WriteAll(fd, key.data(), key.size());
    writeError = errno;
    ::close(fd);
    // The partial file has to go: ReadKeyFile rejects a wrong size and never replaces the file, so
    // leaving it would block later starts.
    if (!written) {
        ::unlink(path.c_str());
        Fail("Cannot write the data protection key " + path.string() + ": " + ErrnoText(writeError));
    }
    return true;
}

Key LoadOrCreateKey(const fs::path& path) {
    // A lost race is settled by the next pass. If two processes both find no file and A publishes
    // first, B gets false, wipes its own key and reads A's on its second attempt.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (auto existing = ReadKeyFile(path)) return *existing;
        Key key{};
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) Fail("Cannot generate a random key.");
        bool created = TryCreateKeyFile(path, key);
        if (created) {
            // Flushes the folder entry too, so the new name survives a crash; otherwise values
            // could be stored whose key file has vanished. A folder that cannot be opened does not
            // fail the creation.
            if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            spdlog::info("Created the data protection key {}.", path.string());
            return key;
        }
        OPENSSL_cleanse(key.data(), key.size());
    }
    Fail("Cannot load or create the data protection key " + path.string() + ".");
}

std::mutex g_instancesMutex;
std::map<fs::path, std::shared_ptr<DataProtection>> g_instances;

}  // namespace

std::shared_ptr<DataProtection> DataProtection::ForCurrentUser() {
    auto file = core::LocalFolder() / "DataProtection.key";
    std::lock_guard lock(g_instancesMutex);
    // operator[] inserts an empty pointer for a new path, which the next line fills. The map keeps
    // its instances until the process ends.
    auto& instance = g_instances[file];
    if (!instance) instance = std::make_shared<DataProtection>(file);
    return instance;
}

DataProtection::DataProtection(fs::path keyFile) : _keyFile(std::move(keyFile)) {}

DataProtection::~DataProtection() {
    if (_key) OPENSSL_cleanse(_key->data(), _key->size());
}

// The reference is used after the lock is released. That works because _key is set once and then
// left alone until the destructor, so the instance must outlive the use. If loading throws, _key
// stays empty and the next call tries again.
const std::array<unsigned char, 32>& DataProtection::Key(bool create) const {
    std::lock_guard lock(_mutex);
    if (!_key) {
        if (create)
            _key = LoadOrCreateKey(_keyFile);
        else if (auto existing = ReadKeyFile(_keyFile))
            _key = *existing;
        else
            throw DataProtectionKeyMissing("The data protection key " + _keyFile.string() +
                                           " is missing: the values protected with it cannot be opened.");
    }
    return *_key;
}

std::string DataProtection::Protect(std::string_view plain) const {
    const auto& key = Key(true);
    // Layout is nonce, ciphertext, tag. The 5 characters of "hello" give 12 + 5 + 16 = 33 bytes,
    // which become 44 Base64 characters, or 50 with the prefix.
    Bytes out(kNonceSize + plain.size() + kTagSize);
    // A fresh nonce for each call: repeating one under the same key breaks GCM, and it also makes
    // equal texts encrypt differently.
    if (RAND_bytes(out.data(), static_cast<int>(kNonceSize)) != 1) Fail("Cannot generate a random nonce.");

    CipherContext c;
    int len = 0;
    // The order matters: the cipher is chosen first, then the nonce length, then key and nonce.
    // The update with a null output adds the associated data, which must come before the text.
    if (EVP_EncryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_EncryptInit_ex(c.Ctx, nullptr, nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          static_cast<int>(kAssociatedData.size())) != 1)
        Fail("Cannot start the encryption.");
    int written = 0;
    if (!plain.empty()) {
        if (EVP_EncryptUpdate(c.Ctx, out.data() + kNonceSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) != 1)
            Fail("Cannot encrypt the value.");
        written = len;
    }
    // GCM adds no bytes here, but this call completes the tag, which can be fetched only
    // afterwards.
    if (EVP_EncryptFinal_ex(c.Ctx, out.data() + kNonceSize + written, &len) != 1) Fail("Cannot encrypt the value.");
    written += len;
    if (static_cast<std::size_t>(written) != plain.size() ||
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out.data() + kNonceSize + plain.size()) != 1)
        Fail("Cannot encrypt the value.");
    return std::string(Prefix) + core::Base64Encode(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

std::string DataProtection::Unprotect(std::string_view text) const {
    if (!IsProtected(text)) return std::string(text);
    // Decoding and the length check come before the key is loaded, so a damaged value is reported
    // as damaged even when the key file is missing.
    auto decoded = core::Base64Decode(text.substr(Prefix.size()));
    if (!decoded) Fail("The protected value is damaged: it is not valid Base64.");
    Bytes bytes(decoded->begin(), decoded->end());
    Bytes* data = &bytes;
    // 28 bytes, nonce plus tag, is the smallest valid value and stands for an empty text. The
    // check also keeps the subtraction for cipherSize from wrapping.
    if (data->size() < kNonceSize + kTagSize) Fail("The protected value is damaged: it is too short.");
    const auto& key = Key(false);
    std::size_t cipherSize = data->size() - kNonceSize - kTagSize;
    const unsigned char* nonce = data->data();
    const unsigned char* cipher = nonce + kNonceSize;
    // Not const because EVP_CIPHER_CTX_ctrl takes a plain void pointer.
    unsigned char* tag = data->data() + kNonceSize + cipherSize;

    CipherContext c;
    int len = 0;
    if (EVP_DecryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1 ||
        EVP_DecryptInit_ex(c.Ctx, nullptr, nullptr, key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kAssociatedData.data()),
                          static_cast<int>(kAssociatedData.size())) != 1)
        Fail("Cannot start the decryption.");
    std::string plain(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0) {
        if (EVP_DecryptUpdate(c.Ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher,
                              static_cast<int>(cipherSize)) != 1)
            Fail("Cannot decrypt the protected value.");
        written = len;
    }
    // The expected tag must be set before the final call, which compares it with the computed one.
    if (EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1)
        Fail("Cannot decrypt the protected value.");
    // Until this succeeds the decrypted text is unverified, so on failure it is wiped and never
    // reaches the caller.
    if (EVP_DecryptFinal_ex(c.Ctx, reinterpret_cast<unsigned char*>(plain.data()) + written, &len) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        Fail("The protected value failed authentication: it was altered or made with another key.");
    }
    return plain;
}

}  // namespace rz::platform
