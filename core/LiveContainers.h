#pragma once
// The arrays and maps alive now. A script can build a reference cycle through them (an array that
// holds an object whose field holds the array, a listener list holding a closure bound to the
// list's owner): counting references lets nothing in such a cycle go. What a run made is let go
// at its end instead: `releaseMadeSince` empties every container made since a mark that is still
// alive, which breaks every cycle through a container, and so frees what only cycles kept.
#include <cstdint>

namespace core {

class Object;

class LiveContainer {
public:
    LiveContainer(const LiveContainer&) = delete;
    LiveContainer& operator=(const LiveContainer&) = delete;

    /// Kept through `releaseMadeSince`: a table made once and held for the program's life.
    void keepForProgram() { serial_ = 0; }

protected:
    /// `self`: the container as the object its handles share.
    explicit LiveContainer(Object* self);
    ~LiveContainer();
    /// Moves the contents out and lets them go.
    virtual void dropContents() = 0;

private:
    friend void releaseMadeSince(uint64_t mark);
    Object* self_;
    LiveContainer* prev_ = nullptr;
    LiveContainer* next_ = nullptr;
    uint64_t serial_;
};

/// Notes an object whose fields a script filled by name (it made the object by name, or wrote an
/// object into one of its fields): a cycle can run through such fields alone, an object whose
/// field holds another whose field holds the first. `releaseMadeSince` empties the fields of
/// every object noted after its mark, as it empties containers.
void noteHeldByName(Object& holder);

/// A mark: the containers made from now on come after it.
uint64_t containerMark();
/// Empties every container made after `mark` that is still alive, but those kept for the
/// program, and the object fields of every object noted by name after `mark`. For the end of a
/// run, once its engine is gone and before the statics are put back.
void releaseMadeSince(uint64_t mark);

}  // namespace core
