/*
 * Reads settings by name from the registered settings class; each call looks the class name up
 * afresh, so a changed `CLASS_NAME` counts from the next read.
 */
#include "engine/core/ProjectSettings.h"

#include "core/Registry.h"

namespace plindex {

int ProjectSettings::getInt(const char* name) {
    return core::Registry::getStatic(CLASS_NAME, name).toInt();
}

double ProjectSettings::getFloat(const char* name) {
    core::Value v = core::Registry::getStatic(CLASS_NAME, name);
    // Null is answered here, before the conversion; `getInt` and `getBool` leave it to the value's
    // own conversion.
    return v.isNull() ? 0.0 : v.toFloat();
}

bool ProjectSettings::getBool(const char* name) {
    return core::Registry::getStatic(CLASS_NAME, name).toBool();
}

std::string ProjectSettings::getText(const char* name) {
    core::Value v = core::Registry::getStatic(CLASS_NAME, name);
    return v.isNull() ? std::string() : v.toText();
}

void ProjectSettings::readDrawingSettings() {
    pixelSnap = getBool("pixelsnap");
    antialias = getBool("antialias");
}

}  // namespace plindex
