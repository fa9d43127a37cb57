#include "events/reset_event.h"

// Placeholder until the event runtime is built.
void ResetEvent(int32_t e) { (void)e; }
