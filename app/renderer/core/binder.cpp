/*
 * Ties the unbinding of an object to the lifetime of a small guard. The object is bound first,
 * then the guard is made, then the global uniforms are applied.
 */
#include "app/renderer/core/binder.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IBindable.h"

namespace app::renderer {

binder::binder(IBindable *bindable)
    : m_bindable(bindable)
{ }

binder::~binder() { m_bindable->unbind(); }

BindingPtr makeBinding(IBackend *backend, const std::shared_ptr<IBindable> &bindable)
{
    Q_ASSERT_X(backend, "makeBinding", "pass the frame's backend");
    Q_ASSERT_X(bindable, "makeBinding", "pass the object to bind");
    bindable->bind(backend);
    BindingPtr binding;
    try {
        binding = std::make_shared<binder>(bindable.get());
    } catch (...) {
        // No guard exists yet at this point, so the object has to be unbound by hand.
        bindable->unbind();
        throw;
    }
    // A failure here releases `binding`, which unbinds.
    backend->applyGlobalUniforms(bindable.get());
    return binding;
}

} // namespace app::renderer
