#pragma once

namespace physics {

class P2Contact;
class P2ContactFactory;

/// Per pair of shape types: how to make its contact class, which type goes first, and the pool.
class P2ContactRegister {
public:
    /// Makes a new contact in the factory's storage.
    using CreateFcn = P2Contact* (*)(P2ContactFactory& factory);

    CreateFcn createFcn = nullptr;
    /// Shape type whose fixture the class expects as fixture A.
    int primary = 0;
    P2Contact* pool = nullptr;
    int poolCount = 0;
};

}  // namespace physics
