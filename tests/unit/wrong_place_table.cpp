// Not part of any program: the place table's tests compile this file alone, with a copy
// of the table that breaks one of its rules, and expect the compiler to refuse it with
// that rule's message. PLACE_TABLE_FAULT 0 is the table as it is, which must build.
#include <utility>

#include "places/check_places.h"

namespace {

constexpr check_place_table with_fault(int fault) {
  check_place_table table = check_places;
  switch (fault) {
    case 1:  // two entries swapped: entry i no longer names site i
      std::swap(table[3], table[4]);
      break;
    case 2:  // a place of 0000:0000
      table[5].place = {0x0000, 0x0000};
      break;
    case 3:  // two checks at one place
      table[7].place = table[6].place;
      break;
    case 4:  // a check at the run time's division-fault place
      table[9].place = division_by_zero_place;
      break;
    default:
      break;
  }
  return table;
}

constexpr check_place_table wrong_table = with_fault(PLACE_TABLE_FAULT);
static_assert(checked_place_table<wrong_table>::sound);

}  // namespace
