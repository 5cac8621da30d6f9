// Sanitizer builds only: options every program of ours starts with.
//
// LeakSanitizer's exit-time walk over the dynamic thread-local storage it
// tracks through __tls_get_addr can crash on the blocks that Mesa's
// dynamically loaded driver leaves behind (GCC 12, glibc 2.36), turning a
// clean run into exit code 1 depending on memory layout. Not tracking them
// avoids the crash; leaks are still found. ASAN_OPTIONS set by the user still
// apply on top of these. The list of suppressions used (below) is not
// printed: a program that ends with one line must not end with twenty.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0:print_suppressions=0";
}

// Allocations that system libraries keep for the life of the process and
// never free: Mesa's state of its feedback mode (which the drawing tests use
// to count vertices), and fontconfig's and D-Bus's caches, loaded by the
// plugin that draws a window's title bar under Wayland, and the PulseAudio
// client library's thread state that SDL's sound output leaves. Leaks of our
// own still fail.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libpulse.so\n";
}

// ThreadSanitizer builds: races inside libraries that are not instrumented,
// which ThreadSanitizer sees only through the locks they take. Races of our
// own still fail.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
  // Mesa's llvmpipe frees a rendering fence (its mutex and condition
  // variable) on our thread once the fence reads as done, a check of its own
  // that ThreadSanitizer cannot see; both sides run inside the driver.
  return "race:swrast_dri.so\n";
}
