#pragma once

#include <memory>

namespace app::renderer {

class IBackend;
class IBindable;

// One live binding of an IBindable: releasing the last shared pointer to it unbinds the
// object. It does not keep the object alive, so the caller keeps the object beyond the
// binding. Render thread.
class binder
{
public:
    explicit binder(IBindable *bindable);
    ~binder();
    binder(const binder &) = delete;
    binder &operator=(const binder &) = delete;

private:
    IBindable *m_bindable;
};

using BindingPtr = std::shared_ptr<binder>;

// Binds `bindable` with `backend`, then gives it the backend's global uniforms. A failure on
// the way leaves the object unbound and propagates.
BindingPtr makeBinding(IBackend *backend, const std::shared_ptr<IBindable> &bindable);

} // namespace app::renderer
