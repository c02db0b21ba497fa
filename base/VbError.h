/*
 * Defines the run-time error numbers this runtime raises and the exception that carries one, with
 * its number, description and source. When a description is empty on construction, the text for
 * that number is filled in, so a throw that gives only the number still has a message. what()
 * joins the number and the description into bytes the error keeps.
 */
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
    // The source defaults to empty. The default text is used only when no description is passed,
    // so an explicit text always wins.
    VbError(int32_t errNumber, QString errDescription, QString errSource = {})
        : number(errNumber), description(std::move(errDescription)), source(std::move(errSource)) {
        if (description.isEmpty()) description = defaultDescription(errNumber);
    }

    const char* what() const noexcept override {
        // Rebuilt on each call, so the returned pointer stays valid until the next call or until
        // the error is destroyed. For example, number 11 gives "11: División por cero".
        whatText_ = (QString::number(number) + QLatin1String(": ") + description).toUtf8();
        return whatText_.constData();
    }

    // VB's own texts for the run-time errors this runtime raises, as the
    // Spanish run time of the suite's workstations words them: the error
    // dialog shows them to the cashier.
    static QString defaultDescription(int32_t errNumber) {
        switch (errNumber) {
        case kErrInvalidCall: return QStringLiteral("Argumento o llamada a procedimiento no válida");
        case kErrOverflow: return QStringLiteral("Desbordamiento");
        case kErrOutOfMemory: return QStringLiteral("Memoria insuficiente");
        case kErrSubscriptOutOfRange: return QStringLiteral("Subíndice fuera del intervalo");
        case kErrDivisionByZero: return QStringLiteral("División por cero");
        case kErrTypeMismatch: return QStringLiteral("No coinciden los tipos");
        case kErrInvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
        case kErrObjectRequired: return QStringLiteral("Se requiere un objeto");
        case kErrDuplicateKey: return QStringLiteral("Esta clave ya está asociada a un elemento de esta colección");
        // Any number without a case of its own gets the generic application-defined text.
        default: return QStringLiteral("Error definido por la aplicación o el objeto");
        }
    }

private:
    // Mutable so that the const what() can keep the formatted bytes alive after it returns.
    mutable QByteArray whatText_;
};

}  // namespace qz
