#pragma once

#include <type_traits>
#include <utility>

namespace physics {

template <typename Sig>
class P2FunctionRef;

/// Non-owning reference to a callable; the walks of the tree and the world take these so that
/// calling back allocates nothing. The callable must outlive the call it is passed to.
template <typename R, typename... Args>
class P2FunctionRef<R(Args...)> {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, P2FunctionRef>>>
    P2FunctionRef(F&& f)  // NOLINT: implicit by design
        : m_obj(const_cast<void*>(static_cast<const void*>(&f))), m_call(&call<std::remove_reference_t<F>>) {}

    R operator()(Args... args) const { return m_call(m_obj, std::forward<Args>(args)...); }

private:
    template <typename F>
    static R call(void* obj, Args... args) {
        return (*static_cast<F*>(obj))(std::forward<Args>(args)...);
    }
    void* m_obj;
    R (*m_call)(void*, Args...);
};

}  // namespace physics
