// Compiled into every program of the sanitizer build (the program, the
// tests, the benchmarks and the fuzz targets), since AddressSanitizer asks
// the program itself for its default options. Options given in ASAN_OPTIONS
// still win over these.
//
// intercept_tls_get_addr=0: the runtime of clang 14 records each block of
// dynamic thread-local storage it sees handed out, and when a block's
// address happens to lie 16 bytes past a page boundary it takes the 16 bytes
// before it for a header of glibc 2.19 and reads a start and a size from
// them. On newer glibc there is no such header: the range it makes up (like
// 0x1027 to 0x1800002129) is scanned at exit by LeakSanitizer's tracer, which
// then dies ("Tracer caught signal 11") after every test passed. The OpenGL
// driver's own libraries (Mesa's, with LLVM) ask for such blocks, so window
// checks failed that way about every other run. Without the interception
// the blocks are still found through glibc's own table of them (a heap
// block the thread's descriptor points to), so leaks held there are still
// seen.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
