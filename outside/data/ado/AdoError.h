#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qz::ado {

// One entry of a connection's error list, as the provider reported it.
class Error {
public:
    Error() = default;
    Error(int32_t number, QString description, QString source, QString sqlState, int32_t nativeError)
        : number_(number), description_(std::move(description)), source_(std::move(source)),
          sqlState_(std::move(sqlState)), nativeError_(nativeError) {}

    int32_t Number() const { return number_; }
    const QString& Description() const { return description_; }
    const QString& Source() const { return source_; }
    const QString& SQLState() const { return sqlState_; }
    int32_t NativeError() const { return nativeError_; }

private:
    int32_t number_ = 0;
    QString description_;
    QString source_;
    QString sqlState_;
    int32_t nativeError_ = 0;
};

// A connection's error list: filled by the failing operation, emptied when
// the next operation on the connection starts or by Clear.
class Errors {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // 0-based; out of range raises 3265.
    const Error& Item(int index) const;
    void Clear() { items_.clear(); }

    void Append(const Error& e) { items_.push_back(e); }
    void Assign(std::vector<Error> items) { items_ = std::move(items); }
    const std::vector<Error>& All() const { return items_; }

private:
    std::vector<Error> items_;
};

// Raises one of ADO's own errors (3704, 3709...) with its usual description.
[[noreturn]] void RaiseAdoError(int32_t number, const QString& description = {});
QString AdoErrorDescription(int32_t number);

}  // namespace qz::ado
