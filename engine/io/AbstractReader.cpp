#include "engine/io/AbstractReader.h"

namespace plindex {

VOSTRIK_REGISTER(AbstractReader, "com.plindex.io.AbstractReader", "") {}

}  // namespace plindex
