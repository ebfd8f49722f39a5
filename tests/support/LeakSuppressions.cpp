// Leaks that the sanitizer build must not count against us: fontconfig keeps a few caches of the first
// font lookup of a widget test until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
