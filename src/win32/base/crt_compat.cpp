// _get_pgmptr for the C runtime that MinGW-w64 links by default (the
// system's msvcrt.dll), which exports the _pgmptr variable but not the
// accessor that the newer runtimes have. The core's settings use it to find
// the executable's path.

#include <cerrno>
#include <cstdlib>

extern "C" errno_t __cdecl _get_pgmptr(char** pValue) {
  if (pValue == nullptr) {
    return EINVAL;
  }
  *pValue = _pgmptr;
  return 0;
}
