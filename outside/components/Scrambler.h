#pragma once

#include <QString>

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

    // nullopt when the key file cannot be created or read.
    std::optional<QString> scramble(const QString& plain) const;

    // nullopt for a text this key did not scramble, an altered text, or no
    // key file: the caller never receives garbage as a password.
    std::optional<QString> unscramble(const QString& scrambled) const;

    // The key file of the program folder.
    static QString defaultKeyFile();

private:
    QString keyFile_;
};

} // namespace qz
