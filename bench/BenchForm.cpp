/*
 * Builds the transfer form over a benchmark's ledger, and provides a dialog adapter that answers
 * the save's witness question with No. FormOnLedger opens the shared database before it creates
 * the form. NoWitness puts the previous adapter back when it is destroyed, so instances must nest.
 */
#include "bench/BenchForm.h"

#include "bench/SharedDatabase.h"
#include "db/SessionGlobals.h"
#include "outside/controls/CampoTexto.h"

#include <QLabel>

namespace qz::bench {

FormOnLedger::FormOnLedger(const QString& ledger) {
    UseSharedDatabase(ledger, RunFolder());
    gUsuarioLogeado = QStringLiteral("CAJERO");
    form_ = std::make_unique<FrmMvPagos>();
}

FormOnLedger::~FormOnLedger() {
    // The form is destroyed before the database closes, so nothing of the form still uses the
    // database.
    form_.reset();
    CloseSharedDatabase();
}

void FormOnLedger::header(std::initializer_list<std::pair<const char*, QString>> fields) {
    for (const auto& [field, value] : fields) form_->Campo(QString::fromLatin1(field))->setText(value);
}

void FormOnLedger::transferHeader(int originBox, const QString& day) {
    header({{"CajaOrigen", QString::number(originBox)}, {"CajaDestino", QStringLiteral("4")}, {"Fecha", day},
            {"TC", QStringLiteral("RMCJ")}, {"SUCURSAL", QStringLiteral("0001")}, {"LETRA", QStringLiteral("X")},
            {"Detalle", QStringLiteral("Remesas (%1-4)").arg(originBox)}});
    form_->LblUNOrigen->setText(QStringLiteral("   1    CASA CENTRAL"));
    form_->LblUNDestino->setText(QStringLiteral("   1    CASA CENTRAL"));
}

NoWitness::NoWitness() { previous_ = setDialogAdapter(this); }

NoWitness::~NoWitness() { setDialogAdapter(previous_); }

int NoWitness::msgBox(const QString& prompt, int, const QString&) {
    // Any other prompt is recorded, with the last one kept, and the answer is still No.
    if (prompt != QStringLiteral("¿Desea visualizar un testigo de la Remesa?")) unexpected = prompt;
    return vbNo;
}

std::optional<QString> NoWitness::inputBox(const QString& prompt, const QString&, const QString&) {
    unexpected = prompt;
    return std::nullopt;
}

}  // namespace qz::bench
