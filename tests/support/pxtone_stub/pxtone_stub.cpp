// A stand-in pxtone library for tests: every entry point appends its name to a
// call log (with the arguments that matter) that the test reads through the
// exported pxtone_stub_log. Built
// twice: whole, and without pxtone_Tune_SetLoop (PXTONE_STUB_INCOMPLETE).
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {

// Static storage starts the log as an empty string, which Log relies on when it measures the
// length. Entries pile up in call order, each closed by a semicolon, as in "Reset;Tune_Load;".
char pxtone_stub_log[2048];
int32_t pxtone_stub_ready_result = 1;
int32_t pxtone_stub_stop_result = 0;  // the tune position Tune_Stop reports

namespace {
void Log(const char* name) {
  size_t used = std::strlen(pxtone_stub_log);
  // The size passed is the room left including the terminator, so an entry that does not fit is
  // cut short and the log stays a valid string.
  std::snprintf(pxtone_stub_log + used, sizeof pxtone_stub_log - used, "%s;", name);
}
}  // namespace

__attribute__((visibility("default"))) int32_t pxtone_Ready(void*, int32_t channels, int32_t sps, int32_t bps,
                                                            float seconds, int32_t, void*) {
  char line[96];
  std::snprintf(line, sizeof line, "Ready(%d,%d,%d,%.2f)", channels, sps, bps, static_cast<double>(seconds));
  Log(line);
  // The result is returned after logging, so a refused start still shows up in the log.
  return pxtone_stub_ready_result;
}
__attribute__((visibility("default"))) int32_t pxtone_Reset(void*, int32_t, int32_t, int32_t, float, int32_t, void*) {
  Log("Reset");
  return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Release() {
  Log("Release");
  return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Load(void*, const char*, const char*) {
  Log("Tune_Load");
  return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Release() {
  Log("Tune_Release");
  return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Start(int32_t position, int32_t fade) {
  char line[64];
  std::snprintf(line, sizeof line, "Tune_Start(%d,%d)", position, fade);
  Log(line);
  return 1;
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Fadeout(int32_t) {
  Log("Tune_Fadeout");
  return 1;
}
__attribute__((visibility("default"))) void pxtone_Tune_SetVolume(double volume) {
  char line[64];
  std::snprintf(line, sizeof line, "Tune_SetVolume(%.2f)", volume);
  Log(line);
}
__attribute__((visibility("default"))) int32_t pxtone_Tune_Stop() {
  Log("Tune_Stop");
  return pxtone_stub_stop_result;
}
// The answer is 0 even after pxtone_Tune_Start, so a caller that polls sees a tune that is not
// playing.
__attribute__((visibility("default"))) int32_t pxtone_Tune_IsStreaming() {
  Log("Tune_IsStreaming");
  return 0;
}
#ifndef PXTONE_STUB_INCOMPLETE
// With the macro defined this symbol is absent while the other entry points stay, so looking it up
// by name fails.
__attribute__((visibility("default"))) void pxtone_Tune_SetLoop(int32_t loop) {
  char line[32];
  std::snprintf(line, sizeof line, "Tune_SetLoop(%d)", loop);
  Log(line);
}
#endif
// Null stands for no error text, also after pxtone_Ready has returned 0.
__attribute__((visibility("default"))) const char* pxtone_GetLastError() {
  Log("GetLastError");
  return nullptr;
}

}  // extern "C"
