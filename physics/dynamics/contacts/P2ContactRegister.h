#pragma once

#include <memory>

namespace physics {

class P2Contact;
class P2ContactFactory;

/// Per pair of shape types: how to make its contact class, which type goes first, and the pool.
class P2ContactRegister {
public:
    /// Makes a new contact in the factory's storage.
    using CreateFcn = P2Contact* (*)(P2ContactFactory& factory);
    /// What retires a contact besides pooling it; the built-in one does nothing.
    using DestroyFcn = void (*)(P2Contact* contact);
    /// A create or destroy function given from outside the physics (a script's), called in
    /// place of the built-in one.
    class Custom {
    public:
        virtual ~Custom() = default;
        /// A new contact in the factory's storage (see P2ContactFactory::createLike), or null.
        virtual P2Contact* create(P2ContactFactory& factory) = 0;
        virtual void destroy(P2Contact* contact, P2ContactFactory& factory) = 0;
    };

    CreateFcn createFcn = nullptr;
    DestroyFcn destroyFcn = nullptr;
    /// When set, called instead of createFcn / destroyFcn.
    std::shared_ptr<Custom> customCreate;
    std::shared_ptr<Custom> customDestroy;
    /// Shape type whose fixture the class expects as fixture A.
    int primary = 0;
    P2Contact* pool = nullptr;
    int poolCount = 0;

    bool canCreate() const { return createFcn != nullptr || customCreate != nullptr; }
};

}  // namespace physics
