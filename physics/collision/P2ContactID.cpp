/*
 * Keeps a contact identifier's packed key in step with its unpacked features: a setter stores its
 * field, then rewrites that field's byte in the owner's key if the features have an owner.
 */
#include "physics/collision/P2ContactID.h"

namespace physics {

namespace {
// Works unsigned so that a byte may reach the sign bit. Key 0x0201 with shift 8 and value 5
// becomes 0x0501; a value of 300 is packed as 44.
std::int32_t withByte(std::int32_t key, int shift, int value) {
    const std::uint32_t k = static_cast<std::uint32_t>(key);
    const std::uint32_t mask = 0xFFu << shift;
    const std::uint32_t v = (static_cast<std::uint32_t>(value) & 0xFFu) << shift;
    return static_cast<std::int32_t>((k & ~mask) | v);
}
}  // namespace

int Features::set_referenceEdge(int value) {
    _referenceEdge = value;
    if (_m_id) _m_id->_key = withByte(_m_id->_key, 0, value);
    return value;
}

int Features::set_incidentEdge(int value) {
    _incidentEdge = value;
    if (_m_id) _m_id->_key = withByte(_m_id->_key, 8, value);
    return value;
}

int Features::set_incidentVertex(int value) {
    _incidentVertex = value;
    if (_m_id) _m_id->_key = withByte(_m_id->_key, 16, value);
    return value;
}

int Features::set_flip(int value) {
    _flip = value;
    if (_m_id) _m_id->_key = withByte(_m_id->_key, 24, value);
    return value;
}

P2ContactID P2ContactID::copy() const {
    P2ContactID id;
    id.set_key(_key);
    return id;
}

}  // namespace physics
