#pragma once

#include "base/VbError.h"

#include <QString>

#include <cstdint>

namespace qz {

// The last guard of the lost-connection roads, kept for one call of a
// procedure: the error a road reconnected over, met again at once, is not
// cured by reconnecting (whatever its number says), so it goes to the
// procedure's own handling instead of another reconnection.
class ReconnectGuard {
public:
    bool Repeats(const VbError& error) const {
        return armed_ && error.number == number_ && error.description == description_;
    }
    void ReconnectedOver(const VbError& error) {
        armed_ = true;
        number_ = error.number;
        description_ = error.description;
    }

private:
    bool armed_ = false;
    int32_t number_ = 0;
    QString description_;
};

}  // namespace qz
