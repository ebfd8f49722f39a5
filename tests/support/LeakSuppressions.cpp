// Leaks that the sanitizer build must not count against us: fontconfig keeps a few caches of the first
// font lookup of a widget test until the process ends, and on a real X display Qt's platform plugin opens
// a D-Bus connection whose buffers libdbus keeps for the process's life.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
