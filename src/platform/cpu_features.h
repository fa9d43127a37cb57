// What the processor offers beyond the SSE2 baseline, for the drawing loops
// that choose a wider form at run time.
#pragma once

// True when the AVX2 forms may run: the processor has AVX2 and the narrow
// forms are not forced.
bool CpuHasAvx2();
// Holds the loops to their SSE2 and scalar forms (true) or lets them use what
// the processor has (false, the default), so that tests check both forms on
// one machine. The results are the same either way.
void ForceNarrowVectors(bool on);
