#pragma once
// Shape lists by name: a script hands over one physics shape or an array of them.
#include "core/Array.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2Shape.h"

template <>
struct core::Conv<plindex::ShapeList> {
    using Shape = std::shared_ptr<physics::P2Shape>;
    /// Null gives no shapes, and so do null entries of an array; anything but a shape is a cast
    /// error for the caller.
    static plindex::ShapeList fromParam(const Value& v) {
        plindex::ShapeList shapes;
        if (v.isNull()) return shapes;
        if (const Array* list = v.array()) {
            for (const Value& item : list->items)
                if (Shape s = Conv<Shape>::fromParam(item)) shapes.push_back(std::move(s));
        } else {
            shapes.push_back(Conv<Shape>::fromParam(v));
        }
        return shapes;
    }
    static plindex::ShapeList from(const Value& v) {
        try {
            return fromParam(v);
        } catch (const CastError&) {
            return {};
        }
    }
    static Value to(const plindex::ShapeList& shapes) {
        auto list = Array::make();
        for (const Shape& s : shapes) list->push(Conv<Shape>::to(s));
        return Value(list);
    }
};
