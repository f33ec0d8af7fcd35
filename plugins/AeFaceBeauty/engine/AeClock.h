// The engine's millisecond clock: monotonic, 0 at its first call in the process.
#pragma once

#include <cstdint>

namespace AE_TL {

int64_t getTickCountMs();

} // namespace AE_TL
