// Default sanitizer settings compiled into every program of a sanitizer build,
// so a program run by hand behaves as it does under ctest.
//
// intercept_tls_get_addr=0: the runtime's tracking of dynamically loaded
// libraries' thread-local blocks takes any block that happens to start 16
// bytes into a page for an old C library's block header and records a bogus
// range from the two words before it. The leak checker then reads that range
// at exit and dies ("Tracer caught signal 11") although nothing leaked. The
// GL driver's libraries are loaded at run time, so GL programs hit this by
// chance. Without the tracking those blocks are not scanned for pointers;
// ours hold none.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

// libvorbisfile keeps a small block (8 bytes) when it fails to open a
// chained Ogg file whose later part is damaged, and has no call that frees
// it; a bare open of such a file leaks the same. Only blocks allocated
// inside that library are let go: our own leaks, an unfreed decoder among
// them, are still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}
