#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qz {

// Scrambles stored passwords (connection registry, INI settings) with
// authenticated encryption under a key of this installation. The key is a
// file of random bytes, created on the first scramble with owner-only
// permissions; nothing secret is built into the program. A scrambled text is
// printable ASCII without commas or blanks ("QZ1." and base64url), so it fits
// a comma-separated record and an INI value.
class Scrambler {
public:
    explicit Scrambler(QString keyFile);

    // Why a text could not be scrambled or unscrambled.
    enum class Failure {
        None,
        NoKey,                      // no key file, or one that cannot be read or made
        KeyLostWithScrambledTexts,  // no key file, and the folder's files hold texts scrambled under one
        NotScrambled,               // not a scrambled text at all
        NotThisKey                  // scrambled under another key, or altered
    };

    // nullopt when the key file cannot be created or read. A missing key is
    // not made anew when the key's folder holds texts scrambled under a key
    // (kx000tm.ini, BASES.TXT): a new key would leave them unreadable for good.
    std::optional<QString> scramble(const QString& plain, Failure* why = nullptr) const;

    // nullopt for a text this key did not scramble, an altered text, or no
    // key file: the caller never receives garbage as a password.
    std::optional<QString> unscramble(const QString& scrambled, Failure* why = nullptr) const;

    // The key file of the program folder.
    static QString defaultKeyFile();

    // The files of `folder` (kx000tm.ini, BASES.TXT, any case) that hold a
    // scrambled text.
    static QStringList filesWithScrambledTexts(const QString& folder);

private:
    QString keyFile_;
};

} // namespace qz
