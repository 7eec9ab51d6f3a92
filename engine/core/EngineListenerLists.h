#pragma once
// The engine's listener lists, one line each: the container kind (a class of `core`) and the
// field name, in declaration order. Declaration, creation at scene load, clearing at clean-up
// and registration by name all expand this one table, so a new list is added here only.
#define VOSTRIK_ENGINE_LISTENER_LISTS(X)      \
    X(StrMap, whenKeyPressedListeners)         \
    X(Array, whenAnyKeyPressedListeners)       \
    X(Array, whenAnyKeyReleasedListeners)      \
    X(Array, whenAnyGamepadPressedListeners)   \
    X(Array, whenAnyGamepadReleasedListeners)  \
    X(ValueMap, whenTypeGroupCreatedListeners) \
    X(ValueMap, whenTypeGroupDiesListeners)    \
    X(IntMap, typeGroupPositionListeners)      \
    X(IntMap, collisionListeners)              \
    X(ValueMap, soundListeners)                \
    X(Array, whenUpdatedListeners)             \
    X(Array, whenDrawingListeners)             \
    X(Array, whenMousePressedListeners)        \
    X(Array, whenMouseReleasedListeners)       \
    X(Array, whenMouseMovedListeners)          \
    X(Array, whenMouseDraggedListeners)        \
    X(Array, whenPausedListeners)              \
    X(Array, whenSwipedListeners)              \
    X(Array, whenMTStartListeners)             \
    X(Array, whenMTDragListeners)              \
    X(Array, whenMTEndListeners)               \
    X(Array, whenFocusChangedListeners)        \
    X(Array, nativeListeners)
