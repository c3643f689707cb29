// The options of this run; the defaults give the plain listing.
#include "converter/conversion_options.h"

conversion_options conversion;

bool reading_options_given() {
  return conversion.lf_ends_line || conversion.utf8_text || conversion.print_quotes ||
         conversion.wrap_width != 0;
}
