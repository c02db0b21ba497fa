#pragma once

#include "base/Dialogs.h"
#include "transfer/FrmMvPagos.h"

#include <QString>

#include <memory>
#include <optional>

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
    // The header of a transfer of voucher type RMCJ from `originBox` to box 4
    // on `day`, both boxes of the first business unit.
    void transferHeader(int originBox, const QString& day);

private:
    std::unique_ptr<FrmMvPagos> form_;
};

// The one box a save asks: whether to print the witness, answered No. Any
// other box means the save did not go as measured: it is kept in `unexpected`.
class NoWitness : public DialogAdapter {
public:
    NoWitness();
    ~NoWitness() override;
    NoWitness(const NoWitness&) = delete;
    NoWitness& operator=(const NoWitness&) = delete;

    QString unexpected;
    int msgBox(const QString& prompt, int buttons, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& value) override;

private:
    DialogAdapter* previous_ = nullptr;
};

}  // namespace qz::bench
