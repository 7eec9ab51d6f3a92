#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace physics {

/// A life never handed out before in this program: storage that its holder frees, replaces or
/// moves takes a new one, so that a pointer taken into the old storage is told apart from one into
/// what came after, at the same address or not.
std::uint64_t newStorageLife();

/// The count of lives of storage that its holder moves itself (arrays it grows): a new life when
/// the holder is made or assigned, and at each `moveOn`.
class P2StorageLives {
public:
    P2StorageLives() = default;
    P2StorageLives(const P2StorageLives&) {}
    P2StorageLives& operator=(const P2StorageLives&) {
        moveOn();
        return *this;
    }
    const std::uint64_t& life() const { return m_life; }
    void moveOn() { m_life = newStorageLife(); }

private:
    std::uint64_t m_life = newStorageLife();
};

/// A vector whose storage counts its lives: `life()` moves on whenever elements are freed or moved
/// (it reallocates, shrinks, is cleared or assigned), never while the elements stay where they are
/// (an element written, one added within the capacity).
template <class T>
class P2LivedVector {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    P2LivedVector() = default;
    P2LivedVector(const P2LivedVector& other) : m_items(other.m_items) {}
    P2LivedVector& operator=(const P2LivedVector& other) {
        m_items = other.m_items;
        m_life = newStorageLife();
        return *this;
    }

    /// The storage's life: the same while every element stays where it is.
    const std::uint64_t& life() const { return m_life; }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    std::size_t capacity() const { return m_items.capacity(); }
    T* data() { return m_items.data(); }
    const T* data() const { return m_items.data(); }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    void resize(std::size_t n) {
        if (n < m_items.size() || n > m_items.capacity()) m_life = newStorageLife();
        m_items.resize(n);
    }
    void reserve(std::size_t n) {
        if (n > m_items.capacity()) m_life = newStorageLife();
        m_items.reserve(n);
    }
    void clear() {
        m_life = newStorageLife();
        m_items.clear();
    }
    template <class... A>
    T& emplace_back(A&&... args) {
        if (m_items.size() == m_items.capacity()) m_life = newStorageLife();
        return m_items.emplace_back(std::forward<A>(args)...);
    }
    void push_back(const T& value) { emplace_back(value); }

private:
    std::vector<T> m_items;
    std::uint64_t m_life = newStorageLife();
};

}  // namespace physics
