/*
 * Failures pass through one replaceable function pointer, which is never null, so ReportFailure
 * calls it without a check.
 */
#include "platform/failure_sink.h"

#include <cstdio>

namespace {

int32_t WriteToStderr(const char* operation, const char* message) {
  std::fprintf(stderr, "%s: %s\n", operation, message);
  return 0;
}

FailureSink Sink = WriteToStderr;

}  // namespace

void SetFailureSink(FailureSink sink) { Sink = sink ? sink : WriteToStderr; }

int32_t ReportFailure(const char* operation, const char* message) { return Sink(operation, message); }
