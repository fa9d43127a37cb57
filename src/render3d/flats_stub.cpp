// Placeholder until the flats are built: no flat exists.
#include "render3d/flats.h"

// Returns 0, the number that means no flat, so a caller that tests the result sees a failed
// creation. A caller that keeps it and hands it to the other functions passes a number they ignore
// by contract.
int32_t vo4D::Flat::Create() { return 0; }
int32_t vo4D::Flat::Load(int32_t) { return 0; }
void vo4D::Flat::Release(int32_t) {}
void vo4D::Flat::Clear(int32_t) {}
// Agrees with Create and Load: as no number is ever handed out, no number is in use.
int32_t vo4D::Flat::InUse(int32_t) { return 0; }
// False tells the caller that the vertices may not be written. Unlock still exists with an empty
// body, so code that pairs the two calls needs no special case.
bool vo4D::Flat::Lock(int32_t) { return false; }
void vo4D::Flat::Unlock(int32_t) {}
void vo4D::Flat::Draw(int32_t) {}
void vo4D::Flat::DrawBlend(int32_t, int32_t) {}
void vo4D::Flat::SetCorners(int32_t, float, float, float, float, float, float, float, float) {}
void vo4D::Flat::SetSource(int32_t, float, float, float, float) {}
void vo4D::Flat::SetColor(int32_t, float, float, float) {}
void vo4D::Flat::SetColorTopLeft(int32_t, float, float, float) {}
void vo4D::Flat::SetColorTopRight(int32_t, float, float, float) {}
void vo4D::Flat::SetColorBottomLeft(int32_t, float, float, float) {}
void vo4D::Flat::SetColorBottomRight(int32_t, float, float, float) {}
void vo4D::Flat::SetAlpha(int32_t, float) {}
void vo4D::Flat::SetUV(int32_t, float, float, float, float, float, float, float, float) {}
void vo4D::Flat::SetRhw(int32_t, float, float, float, float) {}
void vo4D::Flat::DrawSprite(float, float, int32_t, float, float, float, float) {}
void vo4D::Flat::DrawSpriteScaled(float, float, int32_t, float, float, float, float, float, float) {}
void vo4D::Flat::DrawSpriteRotated(float, float, float, int32_t, float, float, float, float, float, float, int32_t) {}
