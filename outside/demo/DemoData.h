#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qz::demo {

// Demo logins, documented for whoever tries the program on the demo database:
//   ADMIN  / admin   administrator and central administrator, box "   1"
//   CAJERO / cajero  cashier of the counter box "   2", not an administrator
// They exist only in the demo database; a real installation has its own users.
struct DemoLogin {
    QString name;
    QString password;
    QString box;  // the user's IdCaja, right-aligned to four characters
    bool administrator = false;
};
const std::vector<DemoLogin>& DemoLogins();

// Turns a password into the text stored in TA_USUARIOS.PassWord.
using PasswordScrambler = std::function<QString(const QString&)>;

// Rows of a small Argentine business, as SQL Server statements: business
// units, boxes, ledger accounts per payment means (one in US dollars), voucher
// books, the settings the program reads, the demo users, fiscal years, a
// finished reconciliation of the bank account, and some months of ledger
// history ending on `today`, so that boxes hold balances.
QStringList DemoDataStatements(const QDate& today, const PasswordScrambler& scramble);

// The fiscal period number the demo gives the year of `date`.
int DemoPeriodOf(const QDate& date);

// Box codes as the suite stores them: right-aligned to four characters.
QString BoxCode(int box);

}  // namespace qz::demo
