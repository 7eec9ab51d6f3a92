/*
 * Returns process-wide services and settings to their starting values by calling on each owner in
 * turn, ending with the runtime model in core.
 */
#include "platform/Runtime.h"

#include "core/Runtime.h"
#include "platform/achievements/Achievements.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/DeviceInput.h"
#include "platform/display/GLView.h"
#include "platform/memory/Collector.h"
#include "platform/net/UrlLoader.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/SharedObject.h"
#include "platform/tween/Tweener.h"

namespace platform {

void resetRuntime() {
    Tweener::shared().clear();
    Tweener::shared().setClock({});
    AudioDevice::install(nullptr);
    // The returned previous service is dropped here. The new local one holds no earned IDs in
    // memory until its init reads them.
    Achievements::install(nullptr);
    AssetLibrary::reset();
    SharedObject::setFolder("");
    SharedObject::setMaxFileSize(0);
    AtomicFile::setFaultHook({});
    DeviceInput::touchInputMode = "touchPoint";
    GLView::setSupported(false);
    Collector::reset();
    Browser::opener = "xdg-open";
    UrlLoader::limits = {};
    core::resetRuntime();
}

}  // namespace platform
