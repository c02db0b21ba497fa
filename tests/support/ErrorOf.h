#pragma once

#include "base/VbError.h"

#include <gtest/gtest.h>

#include <functional>

namespace qz {

// The VB error number an action raises, 0 when it raises none.
inline int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}

// The error an action raises; number 0 when it raises none.
inline VbError RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const VbError& e) {
        return e;
    }
    return VbError();
}

// What the user reads of the failure `accion` must end in; the test fails
// when it goes through.
inline QString Rechazo(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const VbError& e) {
        return e.description;
    }
    ADD_FAILURE() << "went through";
    return {};
}

}  // namespace qz
