/*
 * Passwords are sealed with libsodium's XChaCha20-Poly1305 AEAD under a 32-byte key read from a
 * file, and the result is written as "QZ1." followed by base64url of nonce, ciphertext and tag.
 * Keys come through loadKey, which holds one mutex over the cache lookup, the optional creation
 * and the read, and keeps each path's key in a process-wide map. Only scramble may create a key,
 * and it refuses when filesWithScrambledTexts finds scrambled texts beside the key file.
 * unscramble takes the layout apart again and reports through Failure which step rejected the
 * text.
 */
#include "outside/components/Scrambler.h"

#include "base/ProgramFolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <sodium.h>

#include <array>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace qz {
namespace {

constexpr auto kKeyFileName = "qzremes.key";
constexpr std::size_t kKeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
const QByteArray kPrefix = QByteArrayLiteral("QZ1.");

using Key = std::array<unsigned char, kKeySize>;

bool sodiumReady() {
    // sodium_init runs once, on first use; when it fails, both scramble and unscramble return
    // nullopt.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Keys already read, by file, so a batch of records does not reread the file.
QMutex gKeyMutex;
std::map<QString, Key>& keyCache() {
    // Keyed by the key file's path, so Scramblers built on different files keep separate keys;
    // loadKey holds gKeyMutex for every access.
    static std::map<QString, Key> cache;
    return cache;
}

std::optional<Key> readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than a key, so a longer file is rejected as well as a shorter one;
    // only a file of exactly the key size becomes a key.
    const QByteArray bytes = file.read(kKeySize + 1);
    if (static_cast<std::size_t>(bytes.size()) != kKeySize)
        return std::nullopt;
    Key key;
    std::copy(bytes.begin(), bytes.end(), key.begin());
    return key;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        // write may store fewer bytes than asked, so the loop goes on from where it stopped; an
        // error or a zero-byte write gives up.
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a fresh key beside the final name and links it into place: link()
// never replaces an existing file, so two programs starting together end up
// with the same key, and nobody ever reads a half-written one.
void createKey(const QString& path) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    // mkstemp replaces the Xs with a unique name and creates the file exclusively, so concurrent
    // starts never write into the same temporary file.
    const int fd = ::mkstemp(temp.data());  // created 0600
    if (fd < 0)
        return;
    Key key;
    randombytes_buf(key.data(), key.size());
    // fsync puts the key on disk before link makes it visible under the final name; if any step
    // fails, the final name is left untouched.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, key.data(), key.size())
                         && ::fsync(fd) == 0;
    // This in-memory copy is wiped; loadKey reads the key back from the file.
    sodium_memzero(key.data(), key.size());
    ::close(fd);
    // When another process linked first, link fails and that process's key stands; failures here
    // are silent, and loadKey's read then reports NoKey.
    if (written)
        ::link(temp.constData(), target.constData());
    ::unlink(temp.constData());
}

std::optional<Key> loadKey(const QString& path, bool createWhenMissing, Scrambler::Failure* why) {
    // Held to the end, so two threads cannot both find the file missing and create different keys.
    QMutexLocker lock(&gKeyMutex);
    if (const auto it = keyCache().find(path); it != keyCache().end())
        return it->second;
    if (createWhenMissing && !QFile::exists(path)) {
        // A new key here would leave every text sealed under the lost one unreadable, so the call
        // fails with KeyLostWithScrambledTexts instead.
        if (!Scrambler::filesWithScrambledTexts(QFileInfo(path).absolutePath()).isEmpty()) {
            if (why)
                *why = Scrambler::Failure::KeyLostWithScrambledTexts;
            return std::nullopt;
        }
        createKey(path);
    }
    // Also runs after a failed createKey: a missing or wrong-sized file gives NoKey, and only a
    // successful read is cached.
    auto key = readKey(path);
    if (key)
        keyCache()[path] = *key;
    else if (why)
        *why = Scrambler::Failure::NoKey;
    return key;
}

// What a scrambled text looks like: the prefix and at least a nonce and a tag.
const QRegularExpression& scrambledText() {
    // Nonce and tag alone take 24 + 16 = 40 bytes, and 40 bytes in base64 without padding take 54
    // characters, so shorter runs are not counted.
    static const QRegularExpression pattern(QStringLiteral("QZ1\\.[A-Za-z0-9_-]{54,}"));
    return pattern;
}

const unsigned char* bytesOf(const QByteArray& a) {
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

Scrambler::Scrambler(QString keyFile) : keyFile_(std::move(keyFile)) {}

QString Scrambler::defaultKeyFile() {
    return ProgramFile(QString::fromLatin1(kKeyFileName));
}

QStringList Scrambler::filesWithScrambledTexts(const QString& folder) {
    QStringList found;
    // Only these two file names are searched; each whole file is read as Latin-1 and matched
    // anywhere, so a single scrambled value is enough.
    for (const char* name : {"kx000tm.ini", "BASES.TXT"}) {
        QFile file(FindFileIgnoringCase(folder + QLatin1Char('/') + QLatin1String(name)));
        if (file.open(QIODevice::ReadOnly)
            && scrambledText().match(QString::fromLatin1(file.readAll())).hasMatch())
            found << file.fileName();
    }
    return found;
}

std::optional<QString> Scrambler::scramble(const QString& plain, Failure* why) const {
    if (why)
        *why = Failure::None;
    if (!sodiumReady())
        return std::nullopt;
    const auto key = loadKey(keyFile_, true, why);
    if (!key)
        return std::nullopt;
    const QByteArray message = plain.toUtf8();
    // Laid out as nonce, then ciphertext, then tag; the nonce is random on every call, so
    // scrambling the same password twice gives different texts.
    QByteArray sealed(static_cast<qsizetype>(kNonceSize + message.size() + kTagSize), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, kNonceSize);
    unsigned long long sealedSize = 0;
    // The version prefix is bound as additional data: a text cannot be moved
    // to another format version without failing the check.
    crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceSize, &sealedSize, bytesOf(message),
                                               message.size(), bytesOf(kPrefix), kPrefix.size(),
                                               nullptr, out, key->data());
    // Base64url without trailing '=' keeps the text to letters, digits, '-' and '_'.
    const QByteArray encoded = sealed.toBase64(QByteArray::Base64UrlEncoding
                                               | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(kPrefix + encoded);
}

std::optional<QString> Scrambler::unscramble(const QString& scrambled, Failure* why) const {
    const auto fail = [why](Failure failure) -> std::optional<QString> {
        if (why)
            *why = failure;
        return std::nullopt;
    };
    if (why)
        *why = Failure::None;
    const QString text = scrambled.trimmed();
    // Blanks around the text do not matter; anything without the prefix is NotScrambled.
    if (!sodiumReady() || !text.startsWith(QLatin1String(kPrefix)))
        return fail(Failure::NotScrambled);
    const QByteArray body = text.mid(kPrefix.size()).toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(
        body, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    // Invalid base64url, or a body too short to hold nonce and tag, is NotScrambled; the size
    // check also keeps the message size computed below from going negative.
    if (!decoded || static_cast<std::size_t>(decoded.decoded.size()) < kNonceSize + kTagSize)
        return fail(Failure::NotScrambled);
    // Reading never creates a key: a missing key file gives nullopt, with why already set to NoKey
    // by loadKey.
    const auto key = loadKey(keyFile_, false, why);
    if (!key)
        return std::nullopt;
    const QByteArray& sealed = decoded.decoded;
    const std::size_t cipherSize = static_cast<std::size_t>(sealed.size()) - kNonceSize;
    QByteArray message(static_cast<qsizetype>(cipherSize - kTagSize), '\0');
    unsigned long long messageSize = 0;
    // Decryption checks the tag against the key, the leading nonce and the prefix; any altered
    // byte or a different key makes it fail, and nothing partial is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(message.data()), &messageSize, nullptr,
            bytesOf(sealed) + kNonceSize, cipherSize, bytesOf(kPrefix), kPrefix.size(),
            bytesOf(sealed), key->data())
        != 0)
        return fail(Failure::NotThisKey);
    // messageSize is what libsodium reports as written: the ciphertext size less the tag.
    message.resize(static_cast<qsizetype>(messageSize));
    return QString::fromUtf8(message);
}

} // namespace qz
