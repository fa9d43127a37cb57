#include "platform/raster3d.h"

Raster3DState Raster3DDefaultState() {
  Raster3DState s{};
  s.minFilter = s.magFilter = kRaster3DFilterLinear;
  s.srcBlend = kBlendOne;
  s.dstBlend = kBlendZero;
  s.cullMode = kRaster3DCullCounterClockwise;
  return s;
}
int32_t Raster3DListDevices(Raster3DDeviceDesc*, int32_t) { return 0; }
int32_t Raster3DListZBufferFormats(int32_t, Raster3DPixelFormat*, int32_t) { return 0; }
int32_t Raster3DListTextureFormats(int32_t, Raster3DPixelFormat*, int32_t) { return 0; }
SurfaceFormat Raster3DSurfaceFormatOf(const Raster3DPixelFormat&) { return SurfaceFormat::None; }
void Raster3DDrawIndexed(const Raster3DState&, const Raster3DVertex*, int32_t, const uint16_t*, int32_t) {}
void Raster3DClear(const Raster3DState&, uint32_t) {}
