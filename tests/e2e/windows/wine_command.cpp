// The program under test: the Windows build's basify.exe, started under Wine in the
// tests' own Wine prefix.
#include "basify_session.h"

std::vector<std::string> basify_command() {
  return {BASIFY_WINE_RUN, BASIFY_WINE_PREFIX, BASIFY_WINDOWS_PROGRAM};
}
