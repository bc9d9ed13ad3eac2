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

// Leaks inside system libraries that they give no way to free; only
// blocks allocated inside them are let go, so our own leaks, an unfreed
// decoder among them, are still reported.
// - fontconfig loses a few bytes once, while it reads its configuration
//   files.
// - libvorbisfile keeps a small block (8 bytes) when it fails to open a
//   chained Ogg file whose later part is damaged; a bare open of such a
//   file leaks the same.
// - libvorbisenc's setup for six channels keeps one block that
//   vorbis_info_clear does not free; tests write 5.1 files with it.
// - libdbus keeps a buffer of the session connection SDL opens while a
//   video driver starts; when the start fails (no display answers) SDL
//   never closes it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libvorbisfile.so\n"
           "leak:libvorbisenc.so\n"
           "leak:libdbus-1.so\n";
}
