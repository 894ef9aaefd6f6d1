// Linked into the test binaries (and the program) of a sanitizer build: any report fails the
// run, and only leaks in Velmora's own code count.
extern "C" {

const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=1"; }

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Tcl, Tk, Xlib and the font libraries keep allocations for the life of the
// process.
const char* __lsan_default_suppressions() {
  return "leak:libtcl\n"
         "leak:libtk\n"
         "leak:libX11\n"
         "leak:libxcb\n"
         "leak:libXft\n"
         "leak:libfontconfig\n"
         "leak:libfreetype\n"
         "leak:libXrender\n";
}

}  // extern "C"
