#pragma once

#include "base/Variant.h"
#include "outside/data/ado/AdoConstants.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace qz::ado {

class Connection;
class Recordset;

class Parameter {
public:
    Parameter() = default;
    Parameter(QString name, int type, int direction, long size, Variant value)
        : name_(std::move(name)), type_(type), direction_(direction), size_(size), value_(std::move(value)) {}

    const QString& Name() const { return name_; }
    int Type() const { return type_; }
    int Direction() const { return direction_; }
    long Size() const { return size_; }
    const Variant& Value() const { return value_; }
    void setValue(const Variant& value) { value_ = value; }

private:
    QString name_;
    int type_ = adVarChar;
    int direction_ = adParamInput;
    long size_ = 0;
    Variant value_;
};

class Parameters {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    Parameter& Item(int index);
    Parameter& Item(const QString& name);  // ignoring case, with or without '@'
    const Parameter& Item(int index) const;
    void Append(const Parameter& p) { items_.push_back(p); }
    void Clear() { items_.clear(); }

private:
    std::deque<Parameter> items_;
};

// ADO's Command: a text whose values travel as '?' parameters, or a stored
// procedure. On the embedded engine a stored procedure is answered by its
// registered emulation.
class Command {
public:
    std::shared_ptr<Connection> ActiveConnection() const { return connection_; }
    void setActiveConnection(std::shared_ptr<Connection> connection) { connection_ = std::move(connection); }
    const QString& CommandText() const { return text_; }
    void setCommandText(const QString& text) { text_ = text; }
    int CommandType() const { return type_; }
    void setCommandType(int type) { type_ = type; }
    int CommandTimeout() const { return timeout_; }
    void setCommandTimeout(int seconds) { timeout_ = seconds; }

    ado::Parameters& Parameters() { return parameters_; }
    static Parameter CreateParameter(const QString& name, int type = adVarChar, int direction = adParamInput,
                                     long size = 0, const Variant& value = {});

    // Values given here replace the parameters' values, in order; values
    // beyond the appended parameters are bound after them.
    std::shared_ptr<Recordset> Execute(long* recordsAffected = nullptr, const std::vector<Variant>& values = {},
                                       int options = -1);

private:
    std::shared_ptr<Connection> connection_;
    QString text_;
    int type_ = adCmdText;
    int timeout_ = 30;
    ado::Parameters parameters_;
};

// A stored procedure answered in C++ on engines that have none.
using ProcedureEmulation =
    std::function<std::shared_ptr<Recordset>(const std::shared_ptr<Connection>&, const Parameters&)>;
void RegisterProcedureEmulation(const QString& name, ProcedureEmulation emulation);

}  // namespace qz::ado
