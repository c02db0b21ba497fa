#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

namespace qz {

inline constexpr int32_t kErrInvalidCall = 5;
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrOutOfMemory = 7;
inline constexpr int32_t kErrSubscriptOutOfRange = 9;
inline constexpr int32_t kErrDivisionByZero = 11;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrInvalidUseOfNull = 94;
inline constexpr int32_t kErrObjectRequired = 424;
inline constexpr int32_t kErrDuplicateKey = 457;

// The error every failing step throws, carrying what VB's Err object held.
struct VbError : std::exception {
    int32_t number = 0;
    QString description;
    QString source;

    VbError() = default;
    explicit VbError(int32_t errNumber) : VbError(errNumber, QString()) {}
    VbError(int32_t errNumber, QString errDescription, QString errSource = {})
        : number(errNumber), description(std::move(errDescription)), source(std::move(errSource)) {
        if (description.isEmpty()) description = defaultDescription(errNumber);
    }

    const char* what() const noexcept override {
        whatText_ = (QString::number(number) + QLatin1String(": ") + description).toUtf8();
        return whatText_.constData();
    }

    // VB's own texts for the run-time errors this runtime raises.
    static QString defaultDescription(int32_t errNumber) {
        switch (errNumber) {
        case kErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
        case kErrOverflow: return QStringLiteral("Overflow");
        case kErrOutOfMemory: return QStringLiteral("Out of memory");
        case kErrSubscriptOutOfRange: return QStringLiteral("Subscript out of range");
        case kErrDivisionByZero: return QStringLiteral("Division by zero");
        case kErrTypeMismatch: return QStringLiteral("Type mismatch");
        case kErrInvalidUseOfNull: return QStringLiteral("Invalid use of Null");
        case kErrObjectRequired: return QStringLiteral("Object required");
        case kErrDuplicateKey:
            return QStringLiteral("This key is already associated with an element of this collection");
        default: return QStringLiteral("Application-defined or object-defined error");
        }
    }

private:
    mutable QByteArray whatText_;
};

}  // namespace qz
