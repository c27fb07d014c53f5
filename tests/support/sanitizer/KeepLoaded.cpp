// Preloaded into the sanitized test runs (scripts/test --sanitize): dlclose keeps every library
// mapped to the end of the process. The OpenGL libraries (libGLX_mesa and its driver) are unloaded
// when Qt closes the X display, before the leak check at exit: the blocks only their globals held
// were then reported as leaks from an "unknown module", which no suppression can match.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
