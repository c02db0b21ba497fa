#include "outside/data/sqlite/SqliteBatchRunner.h"

#include "outside/data/ado/AdoConstants.h"
#include "outside/data/ado/ColumnTypes.h"
#include "outside/data/dialect/SqlExpressionRewrite.h"
#include "outside/data/dialect/SqlTokenizer.h"
#include "outside/data/dialect/SqliteDialect.h"

#include <array>

namespace qz::ado {

namespace {

const QString kSource = QStringLiteral("qz.ado");

// Plans kept per connection, and texts of one shape translated with other
// values of their syntax literals (TOP n, say).
constexpr qsizetype kMaxPlans = 64;
constexpr size_t kMaxVariants = 4;
// Texts the program sends again as they are (a setting, a lookup, the next
// entry number) are shaped and matched to their plan once; a batch that
// writes an entry is long and never the same twice.
constexpr qsizetype kMaxRecent = 256;
constexpr qsizetype kRecentLength = 1000;

EngineFailure transactionError(int32_t native, const QString& description) {
    return EngineFailure{{Error(kErrCommandText, description, kSource, QStringLiteral("25000"), native)}};
}

bool isRead(const QString& statement) {
    const QString head = sql::LeadingKeyword(statement);
    return head == u"SELECT" || head == u"PRAGMA" || head == u"EXPLAIN";
}

// Unknown for a type that is none of SQL Server's, or no type at all (a view's expression).
sql::ColumnHolds holdsOfDeclared(const QString& declaredType) {
    const auto type = ColumnTypeFromDeclared(declaredType);
    if (!type) return sql::ColumnHolds::Unknown;
    if (type->kind == ValueKind::Date) return sql::ColumnHolds::Dates;
    return type->adoType == adCurrency ? sql::ColumnHolds::Money : sql::ColumnHolds::Other;
}

QStringView literalText(const QString& text, const sql::LiteralSpan& span) {
    return QStringView(text).mid(span.start, span.length);
}

qint64 integerOf(QStringView digits) {
    qint64 value = 0;
    for (const QChar c : digits) value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The values a batch binds that are not its own text: a date in its stored
// form, a text whose doubled quotes were undone. A QString's characters stay
// put, so the views bound to them do too. The dates a batch repeats (the day
// and the moment on every row of an entry) are converted once.
class OwnedValues {
public:
    QStringView keep(QString value) { return texts_.emplace_back(std::move(value)); }

    // The stored form of a date literal's text; nullopt when it is no date.
    std::optional<QStringView> isoDate(QStringView dmy) {
        for (const Converted& c : dates_)
            if (c.known && c.dmy == dmy) return c.iso;
        const auto iso = sql::IsoFromDmyText(dmy);
        Converted& c = dates_[next_];
        next_ = (next_ + 1) % dates_.size();
        c = {true, dmy, iso ? std::optional(keep(*iso)) : std::nullopt};
        return c.iso;
    }

private:
    struct Converted {
        bool known = false;
        QStringView dmy;  // a view into the batch, alive while its values are
        std::optional<QStringView> iso;
    };
    std::vector<QString> texts_;
    std::array<Converted, 4> dates_{};
    size_t next_ = 0;
};

}  // namespace

// One statement of a batch as the runner runs it.
struct SqliteBatchRunner::Step {
    QString text;
    sql::TxKind transaction = sql::TxKind::None;
    bool read = false;
    std::vector<sql::LiftedSlot> values;  // its ?N, when it runs prepared
    mutable KeptHandle kept;              // ...and the engine's statement
};

struct SqliteBatchRunner::Plan {
    std::vector<Step> steps;
    std::vector<int> inlined;      // literals the texts hold as written...
    QStringList inlinedValues;     // ...and their texts then
    bool usable = false;           // every statement prepared: the batch can run on the plan
};

// The values a text binds at each step of its plan: views into the text,
// and the values written anew (a date in its stored form, a text whose
// doubled quotes were undone).
struct SqliteBatchRunner::BoundValues {
    std::vector<std::vector<BoundLiteral>> steps;
    OwnedValues owned;
};

// A text's shape and the plan it runs on. A text the runner remembers keeps
// its bound values from its first run: every later text it answers for has
// the same characters.
struct SqliteBatchRunner::Shaped {
    sql::BatchShape shape;
    std::shared_ptr<const Plan> plan;
    QString text;                               // the remembered text (its own characters), held for its values
    mutable std::unique_ptr<BoundValues> bound;  // written at its first run on the plan
};

SqliteBatchRunner::SqliteBatchRunner(SqliteStatementSink& sink, bool textCollation, bool lifting)
    : sink_(sink), textCollation_(textCollation), prepared_(lifting ? sink.preparedStatements() : nullptr),
      lookup_([this](const QString& table, const QString& column) { return columnHolds(table, column); }) {}

sql::ColumnHolds SqliteBatchRunner::columnHolds(const QString& table, const QString& column) {
    const QString key = table.toUpper();
    auto it = tableColumns_.find(key);
    if (it == tableColumns_.end()) {
        QHash<QString, sql::ColumnHolds> columns;
        try {
            size_t next = 0;
            const StatementOutcome info = sink_.runStatement(
                QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {Variant(table)}, next, true);
            if (info.rows)
                for (const auto& row : info.rows->rows)
                    columns.insert(CStr(row[0]).toUpper(), holdsOfDeclared(row[1].isNull() ? QString() : CStr(row[1])));
        } catch (const EngineFailure&) {
            // Not knowing the columns only keeps the date literals converting;
            // the statement itself will meet the same failure and report it.
            return sql::ColumnHolds::Unknown;
        }
        // Reading them found the schema changed: the columns read before may
        // be gone, so the batch is translated again from the start.
        if (sink_.schemaGeneration() != schemaGeneration_) throw SchemaChangedBeforeRunning{};
        it = tableColumns_.insert(key, columns);
    }
    return it->value(column.toUpper(), sql::ColumnHolds::Unknown);
}

void SqliteBatchRunner::reset() const {
    nesting_ = 0;
    failed_ = false;
}

void SqliteBatchRunner::syncWithEngine() const {
    // SQLite ends a transaction by itself on some failures (a full disk, an
    // interrupted statement): take its word over our count. A schema change
    // of that transaction went with it: the plans go at the next statement.
    const auto open = sink_.transactionOpen();
    if (open.has_value() && !*open) reset();
}

// A table created or altered in a transaction that did not commit is gone
// again: so are the plans made for it.
void SqliteBatchRunner::forgetPlansOfAnUncommittedSchemaChange() {
    if (!schemaChangedInTransaction_ || inTransaction()) return;
    schemaChangedInTransaction_ = false;
    forgetPlans();
}

bool SqliteBatchRunner::inTransaction() const {
    syncWithEngine();
    return nesting_ > 0;
}

void SqliteBatchRunner::runControl(const QString& statement) {
    size_t none = 0;
    sink_.runStatement(statement, {}, none, false);
}

// A BEGIN inside a transaction only counts, as @@TRANCOUNT does.
void SqliteBatchRunner::open(const QString& beginText) {
    if (inTransaction()) {
        ++nesting_;
        return;
    }
    runControl(beginText);
    nesting_ = 1;
    failed_ = false;
}

void SqliteBatchRunner::begin() { open(QStringLiteral("BEGIN IMMEDIATE TRANSACTION")); }

void SqliteBatchRunner::beginRead() { open(QStringLiteral("BEGIN DEFERRED TRANSACTION")); }

void SqliteBatchRunner::endRead() {
    if (!inTransaction()) return;
    if (nesting_ > 1) {
        --nesting_;
        return;
    }
    reset();
    // Nothing was written: ending it keeps nothing and loses nothing.
    try {
        runControl(QStringLiteral("COMMIT TRANSACTION"));
    } catch (const EngineFailure&) {
        runControl(QStringLiteral("ROLLBACK TRANSACTION"));
    }
}

void SqliteBatchRunner::commit() {
    if (!inTransaction())
        throw transactionError(3902, QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la "
                                                    "correspondiente BEGIN TRANSACTION."));
    if (failed_) {
        rollback();
        throw transactionError(3998, QStringLiteral("Se detectó una transacción que no se puede confirmar "
                                                    "al final del lote. Se revirtió la transacción."));
    }
    if (nesting_ > 1) {
        --nesting_;
        return;
    }
    runControl(QStringLiteral("COMMIT TRANSACTION"));
    reset();
    schemaChangedInTransaction_ = false;
}

void SqliteBatchRunner::rollback() {
    if (!inTransaction())
        throw transactionError(3903, QStringLiteral("La solicitud ROLLBACK TRANSACTION no tiene la "
                                                    "correspondiente BEGIN TRANSACTION."));
    reset();
    forgetPlansOfAnUncommittedSchemaChange();
    tableColumns_.clear();
    runControl(QStringLiteral("ROLLBACK TRANSACTION"));
}

void SqliteBatchRunner::runTransactionText(sql::TxKind kind, const QString& statement) {
    switch (kind) {
    case sql::TxKind::Begin:
    case sql::TxKind::BeginImmediate: open(statement); break;
    case sql::TxKind::Commit: commit(); break;
    case sql::TxKind::Rollback: rollback(); break;
    case sql::TxKind::None: break;
    }
}

void SqliteBatchRunner::refuseWritesInAFailedTransaction(bool read) const {
    if (failed_ && inTransaction() && !read)
        throw transactionError(3930, QStringLiteral("La transacción actual no se puede confirmar y no admite "
                                                    "operaciones que escriban en el archivo de registro. Revierta "
                                                    "la transacción."));
}

void SqliteBatchRunner::afterFailure(bool batchEndsItsTransaction) {
    if (!inTransaction()) return;
    if (!batchEndsItsTransaction) {
        failed_ = true;
        return;
    }
    // The batch meant to end its transaction itself: end it the only safe
    // way, so that none of it is kept.
    try {
        rollback();
    } catch (const EngineFailure&) {
        reset();
    }
}

namespace {

// A step's ?N values, read from the batch's own literals. `owned` keeps the
// values that are not the batch's own text.
void BindLiterals(const std::vector<sql::LiftedSlot>& liftedSlots, const sql::BatchShape& shape, const QString& text,
                  std::vector<BoundLiteral>& values, OwnedValues& owned) {
    values.clear();
    for (const sql::LiftedSlot& slot : liftedSlots) {
        const sql::LiteralSpan& span = shape.literals[static_cast<size_t>(slot.literal)];
        const QStringView literal = literalText(text, span);
        BoundLiteral& value = values.emplace_back(BoundLiteral{span.kind, literal, 0});
        if (span.kind == sql::LiteralClass::Integer) value.integer = integerOf(literal);
        if (span.kind == sql::LiteralClass::Text) {
            std::optional<QStringView> iso;
            if (slot.convertsDate) iso = owned.isoDate(sql::QuotedLiteralInner(literal));
            if (iso) {
                value.text = *iso;
            } else {
                QString unquoted;  // only when a quote inside was doubled
                value.text = sql::TextLiteralValue(literal, unquoted);
                if (!unquoted.isNull()) value.text = owned.keep(std::move(unquoted));
            }
        }
    }
}

}  // namespace

// How far a batch has run: its outcome so far, the next statement and the
// next '?' parameter; the values its steps bound.
struct SqliteBatchRunner::Progress {
    ExecOutcome outcome;
    size_t step = 0;
    size_t parameter = 0;
    OwnedValues owned;
};

// A step of a plan, its ?N bound to the batch's own literals.
StatementOutcome SqliteBatchRunner::runPrepared(const Step& step, const sql::BatchShape& shape, const QString& text,
                                                bool wantRows, Progress& progress) {
    BindLiterals(step.values, shape, text, values_, progress.owned);
    return prepared_->RunPrepared(step.kept, step.text, values_, wantRows);
}

// The steps run in order, from where the batch stands. With a shape, the
// statements run prepared, their ?N bound to the batch's own literals.
void SqliteBatchRunner::runSteps(const std::vector<Step>& steps, const std::vector<Variant>& parameters,
                                 const Shaped* lifted, const QString& text, Progress& progress) {
    const BoundValues* bound = lifted ? lifted->bound.get() : nullptr;
    ExecOutcome& outcome = progress.outcome;
    for (; progress.step < steps.size(); ++progress.step) {
        const Step& step = steps[progress.step];
        try {
            if (step.transaction != sql::TxKind::None) {
                runTransactionText(step.transaction, step.text);
                continue;
            }
            refuseWritesInAFailedTransaction(step.read);
            const bool wantRows = !outcome.rows.has_value();
            StatementOutcome result =
                bound    ? prepared_->RunPrepared(step.kept, step.text, bound->steps[progress.step], wantRows)
                : lifted ? runPrepared(step, lifted->shape, text, wantRows, progress)
                         : sink_.runBatchStatement(step.text, parameters, progress.parameter, wantRows);
            outcome.recordsAffected += result.changes;
            if (!outcome.rows && result.rows) outcome.rows = std::move(result.rows);
        } catch (const EngineFailure&) {
            bool endsTransaction = false;
            for (size_t j = progress.step + 1; j < steps.size() && !endsTransaction; ++j)
                endsTransaction = steps[j].transaction == sql::TxKind::Commit ||
                                  steps[j].transaction == sql::TxKind::Rollback;
            afterFailure(endsTransaction);
            throw;
        }
    }
}

void SqliteBatchRunner::forgetPlans() {
    plans_.clear();
    recent_.clear();
    sameTexts_.clear();
    tableColumns_.clear();
    schemaGeneration_ = sink_.schemaGeneration();
}

void SqliteBatchRunner::forgetPlansIfTheSchemaChanged() {
    if (sink_.schemaGeneration() != schemaGeneration_) forgetPlans();
}

std::shared_ptr<SqliteBatchRunner::Plan> SqliteBatchRunner::buildPlan(const sql::BatchShape& shape,
                                                                      const QString& text) {
    QVector<sql::SqlToken> tokens = sql::TokenizeSql(text);
    const int count = sql::MarkLiftableLiterals(tokens);
    auto plan = std::make_shared<Plan>();
    if (count != static_cast<int>(shape.literals.size())) return plan;  // not usable
    sql::ShapedBatch batch = sql::TranslateShapedBatch(std::move(tokens), count, lookup_, textCollation_);
    plan->inlined = batch.inlined;
    for (const int literal : batch.inlined)
        plan->inlinedValues << literalText(text, shape.literals[static_cast<size_t>(literal)]).toString();
    // A batch that changes the schema runs as written: its later statements
    // may name what its earlier ones create.
    plan->usable = !batch.changesSchema;
    for (sql::ShapedStatement& s : batch.statements) {
        const sql::TxKind kind = sql::TransactionKind(s.text);
        const bool read = isRead(s.text);
        Step step{std::move(s.text), kind, read, std::move(s.values), {}};
        if (step.transaction == sql::TxKind::None && plan->usable) {
            const auto kept = prepared_->Prepare(step.text, static_cast<int>(step.values.size()));
            plan->usable = kept.has_value();
            if (kept) step.kept = *kept;
        }
        plan->steps.push_back(std::move(step));
    }
    return plan;
}

std::shared_ptr<const SqliteBatchRunner::Plan> SqliteBatchRunner::planFor(const sql::BatchShape& shape,
                                                                          const QString& text) {
    auto& variants = plans_[shape.shape];
    for (const auto& plan : variants) {
        bool same = true;
        for (qsizetype k = 0; k < plan->inlinedValues.size() && same; ++k)
            same = literalText(text, shape.literals[static_cast<size_t>(plan->inlined[static_cast<size_t>(k)])]) ==
                   plan->inlinedValues[k];
        if (same) return plan;
    }
    std::shared_ptr<const Plan> plan = buildPlan(shape, text);
    if (plans_.size() > kMaxPlans) {
        plans_.clear();
        plans_[shape.shape].push_back(plan);
    } else if (variants.size() < kMaxVariants) {
        variants.push_back(plan);
    }
    return plan;
}

std::vector<SqliteBatchRunner::Step> SqliteBatchRunner::translatedSteps(const QString& sqlServerText) {
    sql::TranslatedBatch batch = sql::TranslateBatch(sqlServerText, lookup_, textCollation_);
    if (batch.changesSchema) {
        forgetPlans();
        if (inTransaction()) schemaChangedInTransaction_ = true;  // a rollback takes the change back
    }
    std::vector<Step> steps;
    steps.reserve(static_cast<size_t>(batch.statements.size()));
    for (QString& statement : batch.statements) {
        const sql::TxKind kind = sql::TransactionKind(statement);
        const bool read = isRead(statement);
        steps.push_back(Step{std::move(statement), kind, read, {}, {}});
    }
    return steps;
}

std::unique_ptr<SqliteBatchRunner::BoundValues> SqliteBatchRunner::boundValues(const Shaped& shaped) {
    auto bound = std::make_unique<BoundValues>();
    for (const Step& step : shaped.plan->steps)
        BindLiterals(step.values, shaped.shape, shaped.text, bound->steps.emplace_back(), bound->owned);
    return bound;
}

// The text's shape and plan; none when it cannot be shaped.
std::shared_ptr<const SqliteBatchRunner::Shaped> SqliteBatchRunner::shaped(const QString& sqlServerText) {
    if (const auto* same = sameTexts_.find(sqlServerText)) return *same;
    const bool remembered = sqlServerText.size() <= kRecentLength;
    if (remembered)
        if (const auto it = recent_.find(sqlServerText); it != recent_.end()) return sameTexts_.keep(sqlServerText, it->second);
    auto shape = sql::ShapeOfBatch(sqlServerText);
    if (!shape) return nullptr;
    auto found = std::make_shared<Shaped>();
    found->plan = planFor(*shape, sqlServerText);
    found->shape = std::move(*shape);
    if (remembered) {
        found->text = OwnedText(sqlServerText);
        if (static_cast<qsizetype>(recent_.size()) >= kMaxRecent) recent_.clear();
        recent_.emplace(found->text, found);
        sameTexts_.keep(found->text, found);
    }
    return found;
}

// A batch whose shape has a usable plan runs on it; any other as translated
// now. When the schema turns out changed as a statement starts, the batch
// goes on from that statement on a plan for the new schema: a batch splits
// into the same statements whatever the schema.
ExecOutcome SqliteBatchRunner::run(const QString& sqlServerText, const std::vector<Variant>& parameters) {
    Progress progress;
    for (;;) {
        forgetPlansOfAnUncommittedSchemaChange();
        forgetPlansIfTheSchemaChanged();
        try {
            const auto lifted = prepared_ && parameters.empty() ? shaped(sqlServerText) : nullptr;
            if (lifted && lifted->plan->usable) {
                if (!lifted->text.isNull() && !lifted->bound) lifted->bound = boundValues(*lifted);
                runSteps(lifted->plan->steps, parameters, lifted.get(), sqlServerText, progress);
            }
            else
                runSteps(translatedSteps(sqlServerText), parameters, nullptr, sqlServerText, progress);
            return std::move(progress.outcome);
        } catch (const SchemaChangedBeforeRunning&) {
            // Planned again from the top of the loop; the statement runs then.
        }
    }
}

}  // namespace qz::ado
