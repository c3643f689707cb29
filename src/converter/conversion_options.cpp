// The options of this run; the defaults give the described listing.
#include "converter/conversion_options.h"

conversion_options options;
