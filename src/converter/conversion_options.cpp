// The options of this run; the defaults give the plain listing.
#include "converter/conversion_options.h"

conversion_options options;

bool reading_options_given() {
  return options.lf_ends_line || options.utf8_text || options.print_quotes ||
         options.wrap_width != 0;
}
