#include "bench/BenchForm.h"

#include "bench/SharedDatabase.h"
#include "db/SessionGlobals.h"
#include "outside/controls/CampoTexto.h"

namespace qz::bench {

FormOnLedger::FormOnLedger(const QString& ledger) {
    UseSharedDatabase(ledger, RunFolder());
    gUsuarioLogeado = QStringLiteral("CAJERO");
    form_ = std::make_unique<FrmMvPagos>();
}

FormOnLedger::~FormOnLedger() {
    form_.reset();
    CloseSharedDatabase();
}

void FormOnLedger::header(std::initializer_list<std::pair<const char*, QString>> fields) {
    for (const auto& [field, value] : fields) form_->Campo(QString::fromLatin1(field))->setText(value);
}

}  // namespace qz::bench
