// Writes the BASIC listing: header, statements with a pause block before statements 22,
// 44, 66 and so on, trailer; every line ended by CR LF.
#pragma once

#include "platform/base/bounded_text.h"

constexpr int page_step = 22;

void write_listing(const name_text& listing_name);
