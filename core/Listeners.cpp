#include "core/Listeners.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"

namespace core {

void invokeListenerList(const Value& listeners, std::span<const Value> args, const char* source, int line) {
    Array* list = listeners.array();
    if (!list) return;
    // Event arguments plus the list itself: on the stack for the usual few, else on the heap.
    std::array<Value, 8> small;
    std::vector<Value> large;
    std::span<Value> callArgs = small;
    if (args.size() + 1 > small.size()) {
        large.resize(args.size() + 1);
        callArgs = large;
    }
    std::copy(args.begin(), args.end(), callArgs.begin());
    callArgs[args.size()] = listeners;
    std::span<const Value> passed(callArgs.data(), args.size() + 1);

    int i = 0;
    while (i < list->length()) {
        const int at = i;
        try {
            Value f = list->items[size_t(i)];
            Closure* c = f.closure();
            if (!c) {
                if (f.isNull()) throw ScriptError("Null Function Pointer");
                throw ScriptError("Not a function: " + f.toText());
            }
            c->call(passed);
            // Still in the list: usually it is still at i, so the search is only needed after a
            // change around it.
            const bool inPlace = size_t(i) < list->items.size() && list->items[size_t(i)] == f;
            if (inPlace || list->indexOf(f) >= 0) ++i;
        } catch (const ScriptError& e) {
            log(source, line, e.text());
            i = at + 1;
        }
    }
}

}  // namespace core
