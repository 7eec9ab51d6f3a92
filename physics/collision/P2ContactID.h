#pragma once

#include <cstdint>

namespace physics {

class P2ContactID;

/// Unpacked view of a contact identifier's key; the setters also update the owner's key.
class Features {
public:
    int _referenceEdge = 0;
    int _incidentEdge = 0;
    int _incidentVertex = 0;
    int _flip = 0;
    /// The identifier these features are part of; a copy belongs to none (its holder sets it).
    P2ContactID* _m_id = nullptr;

    Features() = default;
    Features(const Features& o)
        : _referenceEdge(o._referenceEdge), _incidentEdge(o._incidentEdge), _incidentVertex(o._incidentVertex),
          _flip(o._flip) {}
    Features& operator=(const Features& o) {
        _referenceEdge = o._referenceEdge;
        _incidentEdge = o._incidentEdge;
        _incidentVertex = o._incidentVertex;
        _flip = o._flip;
        return *this;
    }

    int referenceEdge() const { return _referenceEdge; }
    int incidentEdge() const { return _incidentEdge; }
    int incidentVertex() const { return _incidentVertex; }
    int flip() const { return _flip; }
    int get_referenceEdge() const { return _referenceEdge; }
    int set_referenceEdge(int value);
    int get_incidentEdge() const { return _incidentEdge; }
    int set_incidentEdge(int value);
    int get_incidentVertex() const { return _incidentVertex; }
    int set_incidentVertex(int value);
    int get_flip() const { return _flip; }
    int set_flip(int value);
};

/// Names the pair of features that produced a manifold point: bytes 0..3 of the key are the
/// reference edge, incident edge, incident vertex and flip.
class P2ContactID {
public:
    static constexpr int VERTEX = 0;
    static constexpr int FACE = 1;

    Features features;
    std::int32_t _key = 0;
    int indexA = 0;
    int indexB = 0;
    int typeA = 0;
    int typeB = 0;

    P2ContactID() { features._m_id = this; }
    P2ContactID(const P2ContactID& other)
        : features(other.features),
          _key(other._key),
          indexA(other.indexA),
          indexB(other.indexB),
          typeA(other.typeA),
          typeB(other.typeB) {
        features._m_id = this;
    }
    P2ContactID& operator=(const P2ContactID& other) {
        features = other.features;
        features._m_id = this;
        _key = other._key;
        indexA = other.indexA;
        indexB = other.indexB;
        typeA = other.typeA;
        typeB = other.typeB;
        return *this;
    }

    /// Takes over the key (and so the features) only.
    void set(const P2ContactID& id) { set_key(id._key); }
    /// A new identifier with this key (index and type fields 0).
    P2ContactID copy() const;
    std::int32_t get_key() const { return _key; }
    std::int32_t key() const { return _key; }
    /// Stores the key and unpacks its four bytes into the features.
    std::int32_t set_key(std::int32_t value) {
        _key = value;
        const std::uint32_t k = static_cast<std::uint32_t>(value);
        features._referenceEdge = static_cast<int>(k & 0xFFu);
        features._incidentEdge = static_cast<int>((k >> 8) & 0xFFu);
        features._incidentVertex = static_cast<int>((k >> 16) & 0xFFu);
        features._flip = static_cast<int>((k >> 24) & 0xFFu);
        return _key;
    }
};

}  // namespace physics
