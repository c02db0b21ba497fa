/*
 * General helpers for forms. The numeric readers read typed amounts, whole numbers and doubles in
 * the locale held by the instance, which is its only state. The text helpers trim, pad, replace
 * and clean strings. A date dialog and the error dialogs show to the user, and an error-answer
 * callable copies the instance. Texts are scrambled and unscrambled with the installation's key
 * file. A test hook can replace the date dialog. Scrambling failures are thrown as VbError, while
 * unscrambling failures come back through the optional ok and motivo outputs.
 */
#include "outside/components/FuncionesGenerales.h"

#include "base/Dialogs.h"
#include "base/Text.h"
#include "outside/components/NumberReading.h"
#include "outside/components/Scrambler.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace qz {
namespace {

constexpr int32_t kErrPathFileAccess = 75;

// Empty until a test installs an asker. PideFecha shows the real dialog only while this stays
// empty.
FuncionesGenerales::DateAsker& dateAsker() {
    static FuncionesGenerales::DateAsker asker;
    return asker;
}

// The library's own window, over the calling form but out of its skin: the
// borders a skin puts around tables would leave the last week short.
std::optional<QDate> askDateInDialog(const QDate& inicial, QWidget* padre) {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setWindowTitle(QStringLiteral("Fecha"));
    auto* calendar = new QCalendarWidget(&dialog);
    // An invalid starting date opens the calendar on today.
    calendar->setSelectedDate(inicial.isValid() ? inicial : QDate::currentDate());
    calendar->setGridVisible(true);
    // Weekends in a red that reads on white; Qt's pure red is too light for small digits.
    QTextCharFormat finDeSemana = calendar->weekdayTextFormat(Qt::Saturday);
    finDeSemana.setForeground(QColor(192, 0, 0));
    for (const Qt::DayOfWeek dia : {Qt::Saturday, Qt::Sunday}) calendar->setWeekdayTextFormat(dia, finDeSemana);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a day (double-click or Enter) accepts the dialog as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    if (padre) {
        // Sizes the dialog before computing its centre, so it is placed from its final size and
        // not from a default one.
        dialog.adjustSize();
        dialog.move(padre->window()->geometry().center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

QString blanks(qsizetype count) {
    // A negative count gives an empty string, so the padding helpers add nothing when the text is
    // already longer than the width.
    return QString(std::max<qsizetype>(count, 0), QLatin1Char(' '));
}

} // namespace

// Uses the default QLocale in effect when the instance is built.
FuncionesGenerales::FuncionesGenerales() : locale_() {}

FuncionesGenerales::FuncionesGenerales(const QLocale& locale) : locale_(locale) {}

Currency FuncionesGenerales::ConvierteMoneda(const QString& texto) const {
    return ReadTypedAmount(texto, locale_);
}

Currency FuncionesGenerales::ConvierteMoneda(const Variant& valor) const {
    // Null gives a default Currency. Text is read as a typed amount in the held locale, and any
    // other type goes through CCur.
    if (valor.isNull())
        return {};
    if (valor.type() == VarType::String)
        return ReadTypedAmount(valor.asString(), locale_);
    return CCur(valor);
}

int32_t FuncionesGenerales::ConvierteEntero(const QString& texto) const {
    return ReadTypedWhole(texto, locale_);
}

double FuncionesGenerales::ConvierteDoble(const QString& texto) const {
    return ReadTypedDouble(texto, locale_);
}

bool FuncionesGenerales::EsNumerico(const Variant& valor) const {
    // Booleans count as numeric. A string counts only if the locale-aware reader accepts it, and
    // every other type, null included, does not.
    switch (valor.type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean:
        return true;
    case VarType::String:
        return IsTypedNumber(valor.asString(), locale_);
    default:
        return false;
    }
}

Variant FuncionesGenerales::ValorSinNulo(const Variant& valor) const {
    return valor.isNull() ? Variant() : valor;
}

QString FuncionesGenerales::QuitaCaracteres(const QString& texto, const QString& car1,
                                            const QString& car2, const QString& car3) const {
    QString out = texto;
    // Each non-empty argument is removed everywhere, case-sensitively, in the order car1, car2,
    // car3. For example, "1.234,50" with car1 "." becomes "1234,50".
    for (const QString* car : {&car1, &car2, &car3}) {
        if (!car->isEmpty())
            out.remove(*car, Qt::CaseSensitive);
    }
    return out;
}

QString FuncionesGenerales::ReemplazaCaracter(const QString& texto, const QString& caracter,
                                              const QString& reemplazo) const {
    // An empty search string returns the text unchanged rather than inserting the replacement
    // between characters.
    if (caracter.isEmpty() || !texto.contains(caracter))
        return texto;
    return QString(texto).replace(caracter, reemplazo, Qt::CaseSensitive);
}

QString FuncionesGenerales::ReemplazaTexto(const QString& texto, const QString& buscar,
                                           const QString& reemplazo) const {
    return ReplaceText(texto, buscar, reemplazo);
}

int FuncionesGenerales::CuentaPalabras(const QString& texto) const {
    // Splits on runs of whitespace and skips empty parts, so blank or empty text counts 0 words.
    static const QRegularExpression separators(QStringLiteral("\\s+"));
    return static_cast<int>(texto.split(separators, Qt::SkipEmptyParts).size());
}

QString FuncionesGenerales::LimpiaTexto(const QString& texto) const {
    QString out;
    for (const QChar c : texto) {
        // Keeps letters, accented ones included, and digits; blanks and punctuation are dropped.
        if (c.isLetterOrNumber())
            out += c;
    }
    return out;
}

QString FuncionesGenerales::LargoFijo(const QString& texto, int largo) const {
    if (largo <= 0)
        return {};
    // Pads on the right, or cuts from the right: ("abc", 5) gives "abc  " and ("abcdef", 4) gives
    // "abcd".
    return texto.left(largo) + blanks(largo - texto.size());
}

QString FuncionesGenerales::AjustaAncho(const QString& texto, int ancho) const {
    if (ancho <= 0)
        return {};
    // Pads on the left but cuts from the right, keeping the first characters: ("abc", 5) gives "
    // abc" and ("abcdef", 4) gives "abcd".
    return blanks(ancho - texto.size()) + texto.left(ancho);
}

QString FuncionesGenerales::FormatoCodigo(const QString& codigo, int ancho) const {
    const QString trimmed = codigo.trimmed();
    // The text is trimmed, then right-aligned and never cut: (" 12 ", 5) gives "   12", and a code
    // longer than ancho comes back whole.
    return blanks(ancho - trimmed.size()) + trimmed;
}

QString FuncionesGenerales::AgregaBarra(const QString& carpeta) const {
    // Empty text stays empty, and either separator counts as already present.
    if (carpeta.isEmpty() || carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta;
    return carpeta + QLatin1Char('/');
}

bool FuncionesGenerales::EstaEnLista(const QString& valor, const QStringList& lista) const {
    // A case-insensitive match against whole entries only.
    return lista.contains(valor, Qt::CaseInsensitive);
}

void FuncionesGenerales::PreparaFormulario(QWidget*, bool) const {}

std::optional<QDate> FuncionesGenerales::PideFecha(const QDate& inicial, QWidget* padre) const {
    if (dateAsker())
        return dateAsker()(inicial);
    return askDateInDialog(inicial, padre);
}

int FuncionesGenerales::DialogoError(const VbError& error, const QString& rutina) const {
    // Defaults to Abort/Retry/Ignore with the critical icon and returns the button the user chose.
    return DialogoError(error, vbAbortRetryIgnore | vbCritical, rutina);
}

int FuncionesGenerales::DialogoError(const VbError& error, int botones, const QString& rutina) const {
    // The origin and routine lines are added only when present, and the title names the routine
    // when one is given.
    QString prompt = QStringLiteral("Error %1: %2").arg(error.number).arg(error.description);
    if (!error.source.isEmpty())
        prompt += QStringLiteral("\nOrigen: ") + error.source;
    if (!rutina.isEmpty())
        prompt += QStringLiteral("\nRutina: ") + rutina;
    const QString title = rutina.isEmpty() ? QStringLiteral("Error") : QStringLiteral("Error - ") + rutina;
    return MsgBox(prompt, botones, title);
}

ErrorAnswer FuncionesGenerales::PreguntaError(const QString& rutina) const {
    // Captures a copy of this instance and the routine name by value, so the callable stays usable
    // after the caller's objects are gone.
    return [self = *this, rutina](const VbError& error) { return self.DialogoError(error, rutina); };
}

QString FuncionesGenerales::CodificaTexto(const QString& texto) const {
    const QString keyFile = Scrambler::defaultKeyFile();
    Scrambler::Failure why = Scrambler::Failure::None;
    const auto scrambled = Scrambler(keyFile).scramble(texto, &why);
    if (scrambled)
        return *scrambled;
    // Key missing while texts scrambled with it exist in the key's folder: no new key is made. The
    // error names those files so the user can restore the key; any other failure gets the generic
    // error below.
    if (why == Scrambler::Failure::KeyLostWithScrambledTexts) {
        const QStringList files = Scrambler::filesWithScrambledTexts(QFileInfo(keyFile).absolutePath());
        throw VbError(kErrPathFileAccess,
                      QStringLiteral("Falta la clave de esta instalación (%1) y %2 guarda valores cifrados con "
                                     "ella: no se crea una clave nueva, que los dejaría ilegibles. Restaure la "
                                     "clave desde su copia de seguridad, o vuelva a ingresar esos valores.")
                          .arg(keyFile, files.join(QStringLiteral(" y "))),
                      QStringLiteral("FuncionesGenerales.CodificaTexto"));
    }
    throw VbError(kErrPathFileAccess, QStringLiteral("No se pudo crear ni leer la clave de esta instalación: ") + keyFile,
                  QStringLiteral("FuncionesGenerales.CodificaTexto"));
}

QString FuncionesGenerales::DecodificaTexto(const QString& texto, bool* ok, QString* motivo) const {
    // ok starts true, so a blank input reports success with an empty result.
    if (ok)
        *ok = true;
    // Blank text returns empty without touching the key file.
    if (texto.trimmed().isEmpty())
        return {};
    const QString keyFile = Scrambler::defaultKeyFile();
    Scrambler::Failure why = Scrambler::Failure::None;
    const auto plain = Scrambler(keyFile).unscramble(texto, &why);
    if (ok)
        *ok = plain.has_value();
    if (motivo) {
        // Turns the scrambler's failure into a Spanish reason; success clears any earlier reason.
        switch (why) {
        case Scrambler::Failure::None: motivo->clear(); break;
        case Scrambler::Failure::NotScrambled: *motivo = QStringLiteral("no es un texto cifrado"); break;
        case Scrambler::Failure::NotThisKey:
            *motivo = QStringLiteral("no se cifró con la clave de esta instalación (%1), o fue alterado").arg(keyFile);
            break;
        case Scrambler::Failure::NoKey:
        case Scrambler::Failure::KeyLostWithScrambledTexts:
            *motivo = QFileInfo::exists(keyFile)
                          ? QStringLiteral("no se puede leer la clave de esta instalación (%1)").arg(keyFile)
                          : QStringLiteral("falta la clave de esta instalación (%1)").arg(keyFile);
            break;
        }
    }
    // An empty string on failure, so callers must check ok to tell it from an empty value.
    return plain.value_or(QString());
}

void FuncionesGenerales::SetDateAskerForTest(DateAsker asker) {
    dateAsker() = std::move(asker);
}

// Built on first use and shared program-wide with the default locale.
FuncionesGenerales& gFuncionesGenerales() {
    static FuncionesGenerales instance;
    return instance;
}

} // namespace qz
