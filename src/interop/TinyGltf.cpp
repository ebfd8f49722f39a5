// The glTF library's code, built here from Debian's header rather than taken from its shared library:
// another library the program loads (through assimp) carries an older copy of the same functions under the
// same names, and the dynamic linker may hand us those. Pictures are coded by Qt, so the library's own
// picture coders stay out.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
