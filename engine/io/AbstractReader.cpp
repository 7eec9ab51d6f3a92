#include "engine/io/AbstractReader.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(AbstractReader, "com.plindex.io.AbstractReader", "") {}

}  // namespace plindex
