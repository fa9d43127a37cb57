#include "events/paths.h"

// Paths are not built yet: following one does nothing.
void FollowPath(int32_t e) { (void)e; }
