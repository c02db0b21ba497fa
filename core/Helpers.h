#pragma once

#include "base/Currency.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace qz {

// A settings word as a Boolean. PorDefecto true: only "FALSE", "FALSO", "0",
// "NO" and "N" are false; false: only "TRUE", "VERDADERO", "-1", "1", "SI" and
// "S" are true (case ignored, no trimming). An empty Texto becomes "0".
bool ValorLogico(QString& Texto, bool PorDefecto);
bool ValorLogico(const QString& Texto, bool PorDefecto);

// The patterns stamps are written with.
QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"
// A moment written with FormatoFechaHora.
QString FormatoFechaHoraTexto(const QDateTime& momento);

// Element N (from 1) of Texto cut at Separador (case ignored), trimmed; empty
// elements count; a position naming no element gives the empty text.
QString ObtieneElemento(const QString& Texto, int32_t N, const QString& Separador);

// An amount for display in the workstation's locale. Decimales: -3 the
// text unchanged, -2 none, -1 gCantidadDecimales (0 there: the locale's
// currency digits), else that many. Rounded half to even; thousands
// separators only with Miles. Ancho above 0 (at most 25, lowered in the
// caller's variable) fits the text to that width.
//
// The text is an amount as a person writes it in `locale` ("1234,5",
// "1.234.567,891" in Argentina), unless it is wholly a plain number, which
// is read as plain ("1234.5"); a text that is no number reads as 0. The
// program passes the amounts it holds as amounts, never as texts made from
// them.
QString FmtMoneda(const QString& Valor, int Decimales, bool Miles, int16_t& Ancho, const QLocale& locale = QLocale());
QString FmtMoneda(const QString& Valor, int Decimales = -1, bool Miles = false);
QString FmtMoneda(Currency Valor, int Decimales, bool Miles, int16_t& Ancho, const QLocale& locale = QLocale());
QString FmtMoneda(Currency Valor, int Decimales = -1, bool Miles = false);

// The locale's number of currency digits.
int DigitosMoneda(const QLocale& locale);
// The decimals FmtMoneda gives an amount by default (Decimales -1).
int DecimalesMoneda(const QLocale& locale = QLocale());

// True when the file (double quotes removed from the path) can be opened for reading.
bool ExisteArchivo(const QString& Ruta);

}  // namespace qz
