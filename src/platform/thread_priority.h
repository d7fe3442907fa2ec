// Work that only runs beside the main work (drawing a picture while a
// drawing is converted) asks the system to let the main work go first.
#pragma once

namespace platform {

// Lowers the calling thread's priority a little; failures change nothing.
void YieldToOtherThreads();

}  // namespace platform
