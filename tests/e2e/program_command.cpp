// The program under test: the basify of this build.
#include "basify_session.h"

std::vector<std::string> basify_command() {
  return {BASIFY_PROGRAM};
}
