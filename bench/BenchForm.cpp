#include "bench/BenchForm.h"

#include "bench/BenchApp.h"
#include "db/DB_Dll.h"
#include "db/SessionGlobals.h"
#include "outside/controls/CampoTexto.h"
#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/Connection.h"

#include <stdexcept>

namespace qz::bench {

FormOnLedger::FormOnLedger(const QString& ledger) {
    EnsureApplication();
    DB_Dll& db = gDB();
    if (db.gCnn->State() == ado::adStateOpen) db.gCnn->Close();
    db.gServidor = QStringLiteral("SQLITE");
    db.gDBName = ledger;
    db.OpenServerADODB(false, 3, QString(), false, false);
    if (!db.gOpenFlag) throw std::runtime_error("cannot open " + ledger.toStdString());
    gUsuarioLogeado = QStringLiteral("CAJERO");
    form_ = std::make_unique<FrmMvPagos>();
}

FormOnLedger::~FormOnLedger() {
    form_.reset();
    gDB().gCnn->Close();
    gDB().gOpenFlag = false;
}

void FormOnLedger::header(std::initializer_list<std::pair<const char*, QString>> fields) {
    for (const auto& [field, value] : fields) form_->Campo(QString::fromLatin1(field))->setText(value);
}

}  // namespace qz::bench
