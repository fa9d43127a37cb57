// The clip rectangle within the scene's view rectangle.
#pragma once
#include <cstdint>

// Intersects the rectangle with the view rectangle of the event data file's
// trailer, then sets it as the clip rectangle (and as the 3D viewport when 3D
// drawing is on).
void SetViewClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Sets the clip rectangle (and the 3D viewport) back to the view rectangle.
void RestoreViewClipRect();
