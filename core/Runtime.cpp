/*
 * Clears the log sink and message box, then resets registered statics.
 */
#include "core/Runtime.h"

#include "core/Fatal.h"
#include "core/Log.h"
#include "core/Registry.h"

namespace core {

void resetRuntime() {
    setLogSink({});
    setMessageBox({});
    Registry::resetStatics();
}

}  // namespace core
