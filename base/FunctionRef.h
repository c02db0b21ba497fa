#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace qz {

template <class Signature>
class FunctionRef;

// A callable referred to, not copied: what a procedure hands the code it
// calls at once (its steps, its error handling), without the allocation a
// std::function makes for a lambda of several captures. It must not outlive
// the callable: take it as a parameter, never keep it.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    FunctionRef(F&& callable) noexcept  // NOLINT(google-explicit-constructor): as a std::function converts
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

}  // namespace qz
