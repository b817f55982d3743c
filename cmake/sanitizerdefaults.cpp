// Sanitizer settings built into every program of the sanitizer and fuzz builds, however they
// are started (the test command, ctest by hand, a test that starts the show).
//
// intercept_tls_get_addr=0: to find the thread-local blocks of libraries loaded at run time (the
// GL driver), this compiler's sanitizer runtime guesses the C library's layout and, when a block
// happens to lie 16 bytes past a page boundary, takes the bytes before it for a header that
// newer C libraries no longer write. The leak check then scans a range that does not exist and
// ends with "Tracer caught signal 11" (about one GL program in a few hundred). Those blocks
// stay reachable for the leak check through the thread's own tables without this guess.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
