#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/contacts/P2ContactRegister.h"

namespace physics {

class P2Contact;
class P2Fixture;
class P2World;

/// Makes the right contact class for a pair of fixtures and pools retired contacts per pair.
/// Owns every contact it has made.
class P2ContactFactory {
public:
    P2ContactFactory();
    ~P2ContactFactory();
    P2ContactFactory(const P2ContactFactory&) = delete;
    P2ContactFactory& operator=(const P2ContactFactory&) = delete;

    /// The built-in functions of a pair of shape types; refuses a type outside the table.
    void addType(P2ContactRegister::CreateFcn createFcn, P2ContactRegister::DestroyFcn destroyFcn, int type1,
                 int type2);
    /// Functions given from outside the physics (null for none); refuses a type outside the
    /// table.
    void addType(std::shared_ptr<P2ContactRegister::Custom> createFcn,
                 std::shared_ptr<P2ContactRegister::Custom> destroyFcn, int type1, int type2);
    /// The shared destroy function of the built-in classes: does nothing.
    static void destroyNothing(P2Contact*) {}
    /// A new contact of `like`'s class in this factory's storage, as the built-in create
    /// function of that class makes it; refuses a class the factory does not know.
    P2Contact* createLike(const P2Contact& like);
    /// The built-in create function of `like`'s class, or null.
    static P2ContactRegister::CreateFcn createFcnOf(const P2Contact& like);
    /// The class name (without package) of what a built-in create function makes, or null.
    static const char* classMadeBy(P2ContactRegister::CreateFcn createFcn);
    /// The built-in create function of the class of that name (without package), or null.
    static P2ContactRegister::CreateFcn createFcnNamed(std::string_view className);
    void initializeRegisters();
    /// A reset contact for the pair, or null when no class handles the two shape types.
    P2Contact* create(P2Fixture* fixtureA, P2Fixture* fixtureB);
    /// Retires a contact into its pool (waking both bodies when it had points).
    void destroy(P2Contact* contact);
    /// The register of a pair of shape types; refuses a type outside the table.
    P2ContactRegister& registerFor(int type1, int type2);
    /// Whether the contact is one this factory made and has not retired: one it may retire.
    bool holdsLive(const P2Contact* contact) const;
    /// Number of contact objects made so far.
    int getCreatedCount() const { return static_cast<int>(m_contacts.size()); }
    /// Raw storage for a new contact, carved from blocks so that contacts lie close together.
    void* allocate(std::size_t size);
    /// Records a contact made in allocate's storage so that the factory destroys it; refuses
    /// one made elsewhere, and one already recorded.
    P2Contact* adopt(P2Contact* contact);

    /// The world whose contact manager has the factory (null for a factory of no world): it is
    /// locked while a create or destroy function from outside the physics runs, which must not
    /// change its lists under the loops that called it.
    P2World* m_world = nullptr;

private:
    template <typename T>
    friend P2Contact* makeContact(P2ContactFactory& factory);
    P2ContactRegister m_storage[6];
    P2ContactRegister* m_registers[P2Shape::e_shapeTypeCount][P2Shape::e_shapeTypeCount] = {};
    std::vector<P2Contact*> m_contacts;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    std::size_t m_blockUsed = 0;
};

}  // namespace physics
