#include "shell/frame_late.h"

// Placeholder until the message loop is built: frames are never late.
int32_t IsFrameLate() { return 0; }
