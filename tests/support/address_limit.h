// Runs a function in a child process whose address space is limited to what
// it uses now plus a margin, so that a large allocation really fails. The
// sanitizers reserve huge address ranges, so there the limit cannot be used:
// tests skip it and force the failure through ForceAllocationFailure instead.
#pragma once
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimitWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressLimitWorks = false;
#else
constexpr bool kAddressLimitWorks = true;
#endif
#else
constexpr bool kAddressLimitWorks = true;
#endif

// The child's exit code: fn's result, 128 + signal for a child that died
// (an abort is 134), -1 when no child could be started.
template <typename Fn>
int RunUnderAddressLimit(int64_t marginBytes, Fn fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Large blocks get pages of their own, not the free room that earlier
    // tests left in the heap, so that a large request really meets the limit.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    malloc_trim(0);
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         static_cast<rlim_t>(marginBytes);
    rlimit r{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) _exit(125);
    _exit(fn());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
