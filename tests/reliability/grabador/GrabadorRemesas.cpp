// Saves transfers through the form's own road, one after the other, as a
// cashier would: the destination box accepted (which loads the origin box's
// balances), a few small amounts typed into the grid, "Grabar". It is started
// with the program's parameter string and its program folder, and tells on
// its standard output what happened, one flushed line per event:
//
//   LISTO                                     the form is loaded, saving starts
//   CARGADA <total>                           the box is loaded and the amounts are on the grid
//   GRABANDO <tc> <suc> <num> <letra> <total> a save starts
//   RENUMERADO <suc num letra>                the save took another number after a duplicate
//   GRABADA <tc> <suc> <num> <letra> <mes> <periodo> <tiporeg> <asiento> <renglones> <total>
//                                             committed: the entry found under the voucher
//   NO GRABADA                                the save did not happen (the boxes say why)
//   ESPERANDO <línea>                         a statement waits for another program's lock: the
//                                             first line of the notice shown, once per wait
//   ESPERA TERMINADA <ms>                     that wait is over (the lock taken or given up),
//                                             after so many milliseconds
//   MENSAJE <título>|<texto>                  any other box the form showed
//   FIN <grabadas>                            the run ended by itself
//
// Totals are in ten-thousandths of a peso. Environment:
//   QZ_GRABADOR_SEGUNDOS  stop after that many seconds of saving (0 or unset: never)
//   QZ_GRABADOR_ORDENES   1: one save for each line "GRABAR" read on the
//                         standard input; "CARGAR" loads the box and puts the
//                         amounts on the grid, and the next "GRABAR" saves them
//                         as they stand; "FIN" or the end of the input ends
//   QZ_GRABADOR_TODO      1: every line moves what the load proposes, the whole
//                         balance (default: small amounts on cash, cards and debits)
//   QZ_GRABADOR_SEMILLA   seed of the amounts (default: the process id)
//   QZ_GRABADOR_DESTINO   the destination box (default 4)
//   QZ_GRABADOR_RECONECTA 1: Yes to the questions that offer to connect again, to the
//                         database or to the file now at its path (default No: the program ends)
//   QZ_GRABADOR_SIN_NUEVO 1: after a save that did not happen, the next one goes as the form
//                         stands (default: "Nuevo" first, a fresh number for the next try)

#include "base/Currency.h"
#include "base/Dialogs.h"
#include "base/Text.h"
#include "core/Globals.h"
#include "db/DB_Dll.h"
#include "db/EnganchesAcceso.h"
#include "db/SqlLiterals.h"
#include "outside/controls/CampoTexto.h"
#include "outside/controls/FlexGrid.h"
#include "outside/data/ado/LockWait.h"
#include "outside/data/ado/Recordset.h"
#include "outside/demo/EmbeddedProcedures.h"
#include "transfer/ColumnasGrilla.h"
#include "transfer/FrmMvPagos.h"
#include "transfer/ReglaImporte.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

using namespace qz;

const QString kTestigo = QStringLiteral("¿Desea visualizar un testigo de la Remesa?");
const QString kNumeroAsignado = QStringLiteral("El numero asignado es: ");

void Linea(const QString& texto) {
    std::fputs(qPrintable(texto + u'\n'), stdout);
    std::fflush(stdout);
}

// A line never breaks a report: the boxes' texts are put on one line.
QString EnUnaLinea(QString texto) {
    return texto.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
}

struct Clave {
    QString tc, sucursal, numero, letra;
    QString texto() const { return tc + u' ' + sucursal + u' ' + numero + u' ' + letra; }
};

// Answers the form's boxes as the cashier of these runs does: no witness
// print, give up on a run-time error, Yes to connecting again when the run
// says so, No to any other question. The
// witness question comes right after the commit, while the header still
// holds the saved voucher: that is when the key is taken.
class Respuestas : public DialogAdapter {
public:
    explicit Respuestas(FrmMvPagos& form) : form_(form) { previo_ = setDialogAdapter(this); }
    ~Respuestas() override { setDialogAdapter(previo_); }
    Respuestas(const Respuestas&) = delete;
    Respuestas& operator=(const Respuestas&) = delete;

    std::optional<Clave> grabada;

    int msgBox(const QString& prompt, int buttons, const QString& title) override {
        if (prompt == kTestigo) {
            grabada = clave(form_);
            return vbNo;
        }
        if (prompt.startsWith(kNumeroAsignado)) {
            Linea(QStringLiteral("RENUMERADO ") + prompt.mid(kNumeroAsignado.size()));
            return vbOK;
        }
        Linea(QStringLiteral("MENSAJE ") + EnUnaLinea(title) + u'|' + EnUnaLinea(prompt));
        if (reconecta_ && (buttons & 7) == vbYesNo && title == QStringLiteral("Conexión a la base de datos")) return vbYes;
        if (reconecta_ && (buttons & 7) == vbYesNo && prompt.contains(QLatin1String("Elija SI para reintentar"))) {
            QThread::msleep(100);  // a cashier takes a moment to answer
            return vbYes;
        }
        switch (buttons & 7) {
            case vbAbortRetryIgnore: return vbAbort;
            case vbYesNo:
            case vbYesNoCancel: return vbNo;
            case vbRetryCancel:
            case vbOKCancel: return vbCancel;
            default: return vbOK;
        }
    }
    std::optional<QString> inputBox(const QString& prompt, const QString&, const QString&) override {
        Linea(QStringLiteral("MENSAJE entrada|") + EnUnaLinea(prompt));
        return std::nullopt;
    }

    static Clave clave(FrmMvPagos& form) {
        const auto texto = [&](const char* campo) { return VbTrim(form.Campo(QString::fromLatin1(campo))->text()); };
        return {texto("TC"), texto("SUCURSAL"), texto("NUMERO"), texto("LETRA")};
    }

private:
    FrmMvPagos& form_;
    DialogAdapter* previo_ = nullptr;
    const bool reconecta_ = qEnvironmentVariableIntValue("QZ_GRABADOR_RECONECTA") == 1;
};

// What the program shows while a statement waits for another program's
// lock, told once per wait: the first line of its progress notice; and how
// long each wait lasted, by this process's own clock, so that a test need
// not time the helper from outside, where a loaded machine's delays count.
class EsperaInformada : public ado::LockWaitWatcher {
public:
    // Watches in place of the program's notice, which it tells first, until it goes.
    EsperaInformada() : programa_(ado::CurrentLockWaitWatcher()) {
        reloj_.start();
        ado::SetLockWaitWatcher(this);
    }
    ~EsperaInformada() override { ado::SetLockWaitWatcher(programa_); }
    EsperaInformada(const EsperaInformada&) = delete;
    EsperaInformada& operator=(const EsperaInformada&) = delete;
    void Waiting(qint64 elapsedMs) override {
        // The earliest start the calls tell: a call delayed after the engine
        // read its clock only tells a later one.
        const qint64 inicio = reloj_.elapsed() - elapsedMs;
        inicio_ = esperando_ ? std::min(inicio_, inicio) : inicio;
        esperando_ = true;
        if (programa_) programa_->Waiting(elapsedMs);
        if (informada_) return;
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (ventana->objectName() != QLatin1String("Lbf_CtrlDisplay") || !ventana->isVisible()) continue;
            const auto* linea = ventana->findChild<QLabel*>(QStringLiteral("LblCtrol0"));
            Linea(QStringLiteral("ESPERANDO ") + (linea ? linea->text() : QString()));
            informada_ = true;
        }
    }
    void WaitOver() override {
        if (programa_) programa_->WaitOver();
        if (esperando_) Linea(QStringLiteral("ESPERA TERMINADA ") + QString::number(reloj_.elapsed() - inicio_));
        esperando_ = false;
        informada_ = false;
    }

private:
    ado::LockWaitWatcher* programa_;
    QElapsedTimer reloj_;
    qint64 inicio_ = 0;  // the wait's start, on reloj_
    bool esperando_ = false;
    bool informada_ = false;
};

// Small amounts on the lines of cash, cards and bank debits, so the box
// never runs dry however many transfers a run saves; nothing on cheques,
// which move whole. The grid keeps the exact amount beside its text, as
// the editor leaves it. Returns the total, zero when no line can give.
Currency PoneImportes(FrmMvPagos& form, std::mt19937& azar) {
    FlexGrid& grilla = *form.MSFlexGrid2;
    Currency total;
    if (qEnvironmentVariableIntValue("QZ_GRABADOR_TODO") == 1) {
        for (int fila = 1; fila < grilla.Rows(); ++fila) total += form.ImporteCelda(&grilla, fila, kColImporte);
        return total;
    }
    for (int fila = 1; fila < grilla.Rows(); ++fila) {
        const QString medio = VbTrim(grilla.TextMatrix(fila, kColMedioDePago)).toUpper();
        const bool mueve = medio == QLatin1String("EF") || medio == QLatin1String("TJ") || medio == QLatin1String("DB");
        Currency importe;
        if (mueve && form.ImporteCelda(&grilla, fila, kColSaldoActual) >= Currency::fromRaw(10'000))
            importe = Currency::fromRaw(100 * std::uniform_int_distribution<int>(1, 99)(azar));
        form.EscribeImporte(&grilla, fila, kColImporte, importe, TextoNumeroSimple(importe));
        total += importe;
    }
    return total;
}

// The entry the committed save wrote under its voucher: one line per entry
// found (more than one would be a voucher number used twice).
void InformaGrabada(const Clave& c, Currency total) {
    auto rs = std::make_shared<ado::Recordset>();
    gDB().AbrirRecordset(
        QStringLiteral("SELECT MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO], COUNT(*) AS RENGLONES FROM MV_ASIENTOS "
                       "WHERE TC = %1 AND SUCURSAL = %2 AND NUMERO = %3 AND LETRA = %4 "
                       "GROUP BY MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO]")
            .arg(SqlTextLiteral(c.tc), SqlTextLiteral(c.sucursal), SqlTextLiteral(c.numero), SqlTextLiteral(c.letra)),
        rs);
    bool alguna = false;
    for (; rs->State() != 0 && !rs->EOF_(); rs->MoveNext()) {
        alguna = true;
        QStringList campos{QStringLiteral("GRABADA"), c.texto()};
        for (int i = 0; i < 5; ++i) campos << VbTrim(CStr(rs->Fields(i).Value()));
        campos << QString::number(total.raw());
        Linea(campos.join(u' '));
    }
    gDB().CierraRecordset(rs);
    if (!alguna) Linea(QStringLiteral("GRABADA ") + c.texto() + QStringLiteral(" SIN RENGLONES"));
}

// The destination box accepted (which loads the origin box) and the
// amounts on the grid: their total, none when the box was not accepted.
std::optional<Currency> Carga(FrmMvPagos& form, std::mt19937& azar, const QString& destino) {
    CampoTexto* caja = form.Campo(QStringLiteral("CajaDestino"));
    caja->setText(destino);
    form.CampoValida(caja);
    if (form.HuboError) return std::nullopt;
    const Currency total = PoneImportes(form, azar);
    if (total == Currency()) {
        Linea(QStringLiteral("SIN SALDO"));
        std::exit(3);
    }
    return total;
}

// One transfer: the box loaded (unless `cargada` holds the total of a
// load already on the grid), "Grabar".
bool GrabaUna(FrmMvPagos& form, Respuestas& respuestas, std::mt19937& azar, const QString& destino,
              std::optional<Currency> cargada) {
    if (!cargada) cargada = Carga(form, azar, destino);
    if (!cargada) {
        Linea(QStringLiteral("NO GRABADA"));
        return false;
    }
    const Currency total = *cargada;
    Linea(QStringLiteral("GRABANDO ") + Respuestas::clave(form).texto() + u' ' + QString::number(total.raw()));
    respuestas.grabada.reset();
    form.UtilKit1_click(QStringLiteral("GRABAR"));
    if (!respuestas.grabada) {
        Linea(QStringLiteral("NO GRABADA"));
        // As the cashier's "Nuevo": a fresh number for the next try.
        if (qEnvironmentVariableIntValue("QZ_GRABADOR_SIN_NUEVO") != 1) form.Inicializa();
        return false;
    }
    InformaGrabada(*respuestas.grabada, total);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ado::RegisterEmbeddedProcedures();
    InstalaAccesoYReconexion();

    FrmMvPagos form;
    Respuestas respuestas(form);
    form.Form_Load();
    EsperaInformada espera;
    if (!gDB().gOpenFlag || VbTrim(form.Campo(QStringLiteral("TC"))->text()).isEmpty()) {
        Linea(QStringLiteral("NO LISTO"));
        return 2;
    }

    const QByteArray semilla = qgetenv("QZ_GRABADOR_SEMILLA");
    std::mt19937 azar(semilla.isEmpty() ? static_cast<unsigned>(getpid()) : semilla.toUInt());
    const QString destino = qEnvironmentVariable("QZ_GRABADOR_DESTINO", QStringLiteral("4"));
    const qint64 segundos = qEnvironmentVariableIntValue("QZ_GRABADOR_SEGUNDOS");
    const bool porOrdenes = qEnvironmentVariableIntValue("QZ_GRABADOR_ORDENES") == 1;
    QElapsedTimer reloj;
    reloj.start();
    Linea(QStringLiteral("LISTO"));

    int grabadas = 0;
    std::optional<Currency> cargada;  // a load "CARGAR" left on the grid
    for (;;) {
        if (segundos > 0 && reloj.elapsed() >= segundos * 1000) break;
        if (porOrdenes) {
            std::string orden;
            if (!std::getline(std::cin, orden)) break;
            if (orden == "CARGAR") {
                cargada = Carga(form, azar, destino);
                Linea(cargada ? QStringLiteral("CARGADA ") + QString::number(cargada->raw()) : QStringLiteral("NO CARGADA"));
                continue;
            }
            if (orden != "GRABAR") break;
        }
        if (GrabaUna(form, respuestas, azar, destino, std::exchange(cargada, std::nullopt))) ++grabadas;
    }
    Linea(QStringLiteral("FIN ") + QString::number(grabadas));
    return 0;
}
