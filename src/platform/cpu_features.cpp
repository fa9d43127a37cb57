/*
 * Decides at run time whether AVX2 loops may run: a processor probe made once, overruled by a
 * switch.
 */
#include "platform/cpu_features.h"

namespace {

bool NarrowForced = false;

bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace

bool CpuHasAvx2() { return !NarrowForced && ProcessorHasAvx2(); }

void ForceNarrowVectors(bool on) { NarrowForced = on; }
