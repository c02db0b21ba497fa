// The core's road for writing rows: field/value lists turned into statements,
// and statement lists run as one transaction.
#include "core/StatementBatch.h"

#include "base/Dialogs.h"
#include "base/RecentTexts.h"
#include "base/StepRunner.h"
#include "base/Text.h"
#include "base/VbError.h"
#include "core/Auditoria.h"
#include "core/AvisoAlOperador.h"
#include "db/ConnectionStrings.h"
#include "db/DB_Dll.h"
#include "db/ErrorLog.h"
#include "outside/components/FuncionesGenerales.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/AdoError.h"
#include "outside/data/ado/Connection.h"

#include <QStringList>

#include <algorithm>

namespace qz {

ListaCampos gCampos;

namespace {

constexpr std::size_t kMaxElementos = 32768;  // list positions are 16-bit

void VerificaLargo(std::size_t elementos) {
    if (elementos > kMaxElementos) throw VbError(kErrOverflow);
}

// A list that names no column (never started, emptied, or the single empty
// pair a statement leaves) would build "INSERT INTO T () VALUES ()": it is
// refused as a list that was never started is.
void VerificaCampos(const ListaCampos& campos) {
    const bool algunaColumna =
        std::any_of(campos.begin(), campos.end(), [](const TCampoValor& par) { return !VbTrim(par.Campo).isEmpty(); });
    if (!algunaColumna) throw VbError(kErrSubscriptOutOfRange);
}

// "<cabeza>(columns) VALUES (values)", written into a text of its final size.
QString TextoInsert(const ListaCampos& campos, QStringView cabeza = {}) {
    constexpr QStringView valores = u") VALUES (";
    const auto comas = static_cast<qsizetype>(campos.size()) - 1;
    qsizetype largo = cabeza.size() + 2 + valores.size() + 2 * comas;
    for (const auto& par : campos) largo += par.Campo.size() + par.Valor.size();
    QString texto(largo, Qt::Uninitialized);
    QChar* out = std::copy(cabeza.begin(), cabeza.end(), texto.data());
    const auto lista = [&](QString TCampoValor::*miembro) {
        for (size_t i = 0; i < campos.size(); ++i) {
            if (i > 0) *out++ = u',';
            const QString& parte = campos[i].*miembro;
            out = std::copy(parte.begin(), parte.end(), out);
        }
    };
    *out++ = u'(';
    lista(&TCampoValor::Campo);
    out = std::copy(valores.begin(), valores.end(), out);
    lista(&TCampoValor::Valor);
    *out = u')';
    return texto;
}

QString TextoAsignaciones(const ListaCampos& campos) {
    QStringList partes;
    for (const auto& par : campos) partes << par.Campo + QStringLiteral(" = ") + par.Valor;
    return partes.join(u',');
}

// The outcome of one call on the connection, as the batch runner keeps it.
struct ResultadoLote {
    bool huboError = false;
    int32_t nativo = 0;
    QString lista;  // what the box shows and AUX_ERR keeps
};

bool Tolerado(int32_t nativo, bool ignora2627, bool ignora547) {
    return (ignora2627 && nativo == ado::kNativeDuplicateKey) || (ignora547 && nativo == ado::kNativeConstraint);
}

// A text sent on a closed connection reached no server; should the database
// class leave nothing in the list for it, it still is a failure.
void AgregaErrorDeConexionCerrada(ado::Connection& conexion) {
    if (conexion.Errors().Count() == 0 && conexion.State() != ado::adStateOpen)
        conexion.Errors().Append(ado::Error(ado::adErrInvalidConnection, ado::AdoErrorDescription(ado::adErrInvalidConnection),
                                            QStringLiteral("GActualizarDatoScript"), QString(), 0));
}

void TomaErrores(ado::Connection& conexion, bool ignora2627, bool ignora547, ResultadoLote& resultado,
                 QString& ErrorOut) {
    AgregaErrorDeConexionCerrada(conexion);
    ado::Errors& errores = conexion.Errors();
    if (errores.Count() == 0) return;
    resultado.huboError = true;
    resultado.nativo = errores.Item(0).NativeError();
    resultado.lista = TextoListaErrores(errores);
    ErrorOut = resultado.lista;
    if (Tolerado(resultado.nativo, ignora2627, ignora547)) {
        ErrorOut = errores.Item(0).Description();
        resultado.lista.clear();
    }
    errores.Clear();
}

// Some statement from `desde` on is not blank.
bool HayAlgoQueEnviar(const ListaSentencias& sentencias, std::size_t desde = 0) {
    return std::any_of(sentencias.begin() + static_cast<std::ptrdiff_t>(std::min(desde, sentencias.size())),
                       sentencias.end(), [](const QString& sentencia) { return !VbTrim(sentencia).isEmpty(); });
}

constexpr QStringView kComienzoLote = u"BEGIN TRANSACTION \r\r";

// `cabeza`, each non-blank statement of [desde, hasta) after a CR, and a
// final CR; written into a text of its final size.
QString TextoDeSentencias(QStringView cabeza, const ListaSentencias& sentencias, std::size_t desde, std::size_t hasta) {
    hasta = std::min(hasta, sentencias.size());
    desde = std::min(desde, hasta);
    qsizetype cuerpo = 0;
    for (std::size_t i = desde; i < hasta; ++i)
        if (!VbTrimmed(sentencias[i]).isEmpty()) cuerpo += 1 + sentencias[i].size();
    QString texto(cabeza.size() + cuerpo + 1, Qt::Uninitialized);
    QChar* out = std::copy(cabeza.begin(), cabeza.end(), texto.data());
    for (std::size_t i = desde; i < hasta; ++i) {
        if (VbTrimmed(sentencias[i]).isEmpty()) continue;
        *out++ = u'\r';
        out = std::copy(sentencias[i].begin(), sentencias[i].end(), out);
    }
    *out = u'\r';
    return texto;
}

// The statements a check leaves for after it; empty when there are none.
QString RestoDelLote(const ListaSentencias& sentencias, std::size_t desde) {
    if (!HayAlgoQueEnviar(sentencias, desde)) return {};
    return TextoDeSentencias({}, sentencias, desde, sentencias.size());
}

// The trace of a refused batch, in AUX_ERR. On a SQLite file a lock
// time-out holds the whole file: that row would wait out the time-out once
// more before failing alike, keeping the user waiting twice as long; and a
// file lost or changed under the program takes no row at all. Their trace
// goes to the error log instead.
void RegistraFalla(DB_Dll& db, const QString& lote, const ResultadoLote& resultado) {
    constexpr int32_t kTiempoDeBloqueoAgotado = 1222;
    if ((resultado.nativo == kTiempoDeBloqueoAgotado || resultado.nativo == ado::kNativeLostConnection) &&
        IsFileDatabaseServer(db.gServidor)) {
        AnotaErrorLog(db.RutaLogErrores(), ErrorLogLine(QDateTime::currentDateTime(),
                                                        QStringLiteral("GActualizarDatoScript"), resultado.lista, vbOK));
        return;
    }
    RegistraErrorAux(lote, resultado.nativo, resultado.lista);
}

void EnviaIgnorandoErrores(DB_Dll& db, QString& texto) {
    RunStepsGoingOn({[&] { db.EjecutaConsultaSQL(texto); }});
}

// A text's literal. The rows of a save repeat most of their texts (the
// day, the voucher, the boxes, the user) as the very same text objects:
// their literals are written once, and known again by the address of
// their characters.
QString LiteralDeTexto(const QString& valor) {
    static RecentTexts<QString, 32> hechos;
    if (const QString* hecho = hechos.find(valor)) return *hecho;
    return hechos.keep(valor, gDB().SQLValue(Variant(valor), QStringLiteral("'")));
}

}  // namespace

void AgregaCampoValor(const QString& Campo, QString& Valor, const QString& Delimitador, bool Nuevo) {
    if (Nuevo) {
        gCampos.assign(1, TCampoValor{});
    } else {
        if (gCampos.empty()) throw VbError(kErrSubscriptOutOfRange);
        VerificaLargo(gCampos.size() + 1);
        gCampos.emplace_back();
    }
    // A value without apostrophes can never close its literal early. Most
    // values are a few characters: looked at here rather than searched.
    if (std::find(Valor.cbegin(), Valor.cend(), QChar(u'\'')) != Valor.cend()) Valor.remove(u'\'');
    TCampoValor& par = gCampos.back();
    par.Campo = Campo;
    const bool nulo = Valor.size() == 4 && Valor.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    if (nulo) {
        par.Valor = QStringLiteral("Null");
    } else if (Delimitador.size() == 1 && Delimitador.front() == u'\'') {
        par.Valor = LiteralDeTexto(Valor);
    } else {
        par.Valor = gDB().SQLValue(Variant(Valor), Delimitador);
    }
}

void AgregaCampoValor(const QString& Campo, const QString& Valor, const QString& Delimitador, bool Nuevo) {
    QString copia = Valor;
    AgregaCampoValor(Campo, copia, Delimitador, Nuevo);
}

void ArmaSentencia(ListaCampos& Campos, ListaSentencias& Sentencias, const QString& Tabla, bool EsUpdate,
                   QString& Condicion, bool Conservar) {
    VerificaCampos(Campos);
    QString texto;
    if (EsUpdate) {
        if (InStrText(1, Condicion, QStringLiteral("WHERE")) == 0) Condicion = QStringLiteral(" WHERE ") + Condicion;
        texto = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + TextoAsignaciones(Campos) + u' ' +
                Condicion;
    } else {
        texto = TextoInsert(Campos, JoinedText({u"INSERT INTO ", Tabla, u" "}));
    }
    VerificaLargo(Sentencias.size() + 2);
    Sentencias.push_back(texto);
    Sentencias.emplace_back();
    if (!Conservar) Campos.assign(1, TCampoValor{});
}

void ArmaSentencia(ListaCampos& Campos, ListaSentencias& Sentencias, const QString& Tabla) {
    QString sinCondicion;
    ArmaSentencia(Campos, Sentencias, Tabla, false, sinCondicion, false);
}

void ArmaInsertValores(QString& Sql, ListaCampos& Campos, bool Borrar) {
    VerificaCampos(Campos);
    Sql += TextoInsert(Campos);
    if (Borrar) Campos.clear();
}

QString AdaptaSQLOracle(const QString& Sql) {
    if (!gDB().gConnString.contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return Sql;
    if (gFuncionesGenerales().CuentaPalabras(Sql) < 2)
        return EqualsText(Sql, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : Sql;
    // The "top " with its blank is the clause; a word that merely holds the letters is not.
    const int top = Sql.indexOf(QLatin1String("top "), 0, Qt::CaseInsensitive);
    if (top < 0) return Sql;
    const QString cabeza = Sql.left(top);
    const QString resto = Sql.mid(top + 3);
    const int estrella = resto.indexOf(u'*');
    if (estrella < 0) throw VbError(kErrInvalidCall);
    return cabeza + QStringLiteral(" * ") + resto.mid(estrella + 1) + QStringLiteral(" WHERE ROWNUM <= ") +
           resto.left(estrella);
}

QString TextoLote(const ListaSentencias& Sentencias) {
    VerificaLargo(Sentencias.size());
    if (!HayAlgoQueEnviar(Sentencias)) return {};
    return TextoDeSentencias(kComienzoLote, Sentencias, 0, Sentencias.size());
}

QString TextoListaErrores(const ado::Errors& errores) {
    const int listados = errores.Count() == 1 ? 1 : errores.Count() - 1;
    QString texto;
    for (int i = 0; i < listados; ++i) {
        const ado::Error& e = errores.Item(i);
        texto += QString::number(e.NativeError()) + QStringLiteral(" : ") + e.Description() + QStringLiteral("\r\n");
    }
    return texto;
}

void GActualizarDatoScript(const ListaSentencias& Sentencias, bool& HuboError, int32_t& NativeError,
                           bool Ignora2627, bool Ignora547, QString& SqlOut, QString& ErrorOut, bool Mostrar,
                           ComprobacionEnLote* comprobacion) {
    HuboError = false;
    QString lote;
    DB_Dll& db = gDB();
    ResultadoLote resultado;
    // The statement-by-statement road consumes the batch text, so whether the
    // batch went out is kept apart from the text itself.
    bool enviado = false;
    bool comprobado = comprobacion == nullptr;  // a check never skipped, not even by "Ignorar"
    bool rechazado = false;
    bool confirmado = false;
    bool revertido = false;
    QString commit = QStringLiteral("COMMIT TRANSACTION");
    auto revierte = [&] {
        QString rollback = QStringLiteral("ROLLBACK TRANSACTION");
        EnviaIgnorandoErrores(db, rollback);
        revertido = true;
        db.gCnn->Errors().Clear();
    };
    // What the server received, for AUX_ERR: the batch's texts as the
    // database class sent them (the synonyms' prefix gone), both when the
    // batch went in two around its check.
    QString recibido;
    const auto envia = [&](QString texto) {
        EnviaIgnorandoErrores(db, texto);  // texto keeps the text as the database class sent it
        recibido += texto;
        TomaErrores(*db.gCnn, Ignora2627, Ignora547, resultado, ErrorOut);
    };
    RunSteps(
        {
            [&] { lote = TextoLote(Sentencias); },
            [&] {
                if (lote.isEmpty()) return;
                SqlOut = lote;
                enviado = true;
                envia(comprobacion ? TextoDeSentencias(kComienzoLote, Sentencias, 0, comprobacion->antesDe) : lote);
            },
            [&] {
                if (comprobado || !enviado || resultado.huboError) return;
                comprobacion->rechazo = comprobacion->comprueba();
                if (comprobacion->reescrito) SqlOut = lote = TextoLote(Sentencias);
                rechazado = comprobacion->rechazo.has_value();
                resultado.huboError = rechazado;
                comprobado = true;
            },
            [&] {
                if (!comprobacion || !comprobado || !enviado || resultado.huboError) return;
                if (const QString resto = RestoDelLote(Sentencias, comprobacion->antesDe); !resto.isEmpty()) envia(resto);
            },
            // Only a COMMIT that the server accepted makes the batch done.
            [&] {
                if (!enviado || !comprobado || resultado.huboError) return;
                db.EjecutaConsultaSQL(commit);
                TomaErrores(*db.gCnn, Ignora2627, Ignora547, resultado, ErrorOut);
                confirmado = !resultado.huboError;
            },
            [&] {
                HuboError = resultado.huboError;
                if (!HuboError) return;
                revierte();
                // Written after the rollback, so the trace outlives the undone batch.
                if (!rechazado) RegistraFalla(db, recibido, resultado);
            },
            [&] {
                if (!HuboError || !Mostrar || VbTrim(resultado.lista).isEmpty()) return;
                // A database file changed under the program: the offer to go on tells what happened.
                if (resultado.nativo == ado::kNativeLostConnection &&
                    db.OfreceArchivoActual(QStringLiteral("GActualizarDatoScript")))
                    return;
                MsgBox(resultado.lista, vbCritical | vbOKOnly, QStringLiteral("Aviso al Operador!"));
            },
            [&] {
                if (enviado) NativeError = resultado.nativo;
            },
        },
        PreguntaAviso(QStringLiteral("GActualizarDatoScript")));
    // Left through the error dialog (or past a step it let go) before a COMMIT
    // was accepted: the save did not happen, and no transaction stays open.
    if (confirmado || !HayAlgoQueEnviar(Sentencias)) return;
    HuboError = true;
    if (enviado && !revertido) revierte();
}

}  // namespace qz
