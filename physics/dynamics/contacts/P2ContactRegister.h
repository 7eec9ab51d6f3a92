#pragma once

#include <memory>

namespace physics {

class P2Contact;

/// Per pair of shape types: how to make its contact class, which type goes first, and the pool.
class P2ContactRegister {
public:
    using CreateFcn = std::unique_ptr<P2Contact> (*)();

    CreateFcn createFcn = nullptr;
    /// Shape type whose fixture the class expects as fixture A.
    int primary = 0;
    P2Contact* pool = nullptr;
    int poolCount = 0;
};

}  // namespace physics
