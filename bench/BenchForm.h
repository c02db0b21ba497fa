#pragma once

#include "transfer/FrmMvPagos.h"

#include <QString>

#include <memory>

namespace qz::bench {

// The transfer form with the shared database object open on a benchmark's
// ledger, as the start-up leaves them for a cashier who is no administrator.
// The header is left to each benchmark.
class FormOnLedger {
public:
    explicit FormOnLedger(const QString& ledger);
    ~FormOnLedger();
    FormOnLedger(const FormOnLedger&) = delete;
    FormOnLedger& operator=(const FormOnLedger&) = delete;

    FrmMvPagos& form() { return *form_; }
    // Fills header fields by their bound column names.
    void header(std::initializer_list<std::pair<const char*, QString>> fields);

private:
    std::unique_ptr<FrmMvPagos> form_;
};

}  // namespace qz::bench
