// Sanitizer builds only: options every program of ours starts with.
//
// LeakSanitizer's exit-time walk over the dynamic thread-local storage it
// tracks through __tls_get_addr can crash on the blocks that Mesa's
// dynamically loaded driver leaves behind (GCC 12, glibc 2.36), turning a
// clean run into exit code 1 depending on memory layout. Not tracking them
// avoids the crash; leaks are still found. ASAN_OPTIONS set by the user still
// apply on top of these.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
