// Leaks that the sanitizer build must not count against us. assimp 5.2 leaks a few internal objects
// when a model file fails to parse; they are not ours to free. fontconfig keeps a few
// caches of the first font lookup of a widget test until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\nleak:libfontconfig.so\n"; }
