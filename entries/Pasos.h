#pragma once

#include "base/FunctionRef.h"
#include "base/StepRunner.h"

#include <QString>

namespace qz {

// The database class's error dialog under a routine name, as a step
// question. A plain object: a procedure that asks it nothing allocates nothing.
class PreguntaTratamiento {
public:
    explicit PreguntaTratamiento(QString rutina) : rutina_(std::move(rutina)) {}
    int operator()(const VbError& error) const;

private:
    QString rutina_;
};

// The steps of a voucher procedure, run one at a time under its error
// question: retry runs the failing step again, ignore goes on with the next
// one, any other answer leaves the procedure, and every later step is then
// skipped. Lets a step sit inside a loop, which a list of steps cannot.
class Pasos {
public:
    explicit Pasos(PreguntaTratamiento pregunta) : pregunta_(std::move(pregunta)) {}

    // Runs the step unless the procedure was left; false once it has been.
    bool operator()(FunctionRef<void()> paso);

    bool abandonado() const { return abandonado_; }
    // Some step failed and was passed over or left instead of being retried
    // to success: what the procedure computed cannot be trusted.
    bool incompleto() const { return incompleto_; }

private:
    PreguntaTratamiento pregunta_;
    bool abandonado_ = false;
    bool incompleto_ = false;
};

}  // namespace qz
