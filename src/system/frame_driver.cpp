#include "system/frame_driver.h"

