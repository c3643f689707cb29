// The names of a listing's parts. Part 1 is the listing itself, under the name given.
// Part k from 2 on is a sibling in the same folder with a name a DOS disk takes (8.3),
// which the part before it runs: the listing's own file name up to its first ".", in
// upper case, without the characters DOS refuses, cut to 6 characters ("PART" when
// nothing is left), then k in two digits, then "." and the listing's extension, in upper
// case and cut to 3 characters ("BAS" when it has none). gpl.bas gives GPL02.BAS,
// GPL03.BAS, ...; "my notes.txt.bas" gives MYNOTE02.BAS. A file of that name is replaced,
// as the listing is. A machine's row may take fewer characters of the name and no
// extension: for bbc, a disc's name of 7 characters at most, gpl.bas gives GPL02.
#pragma once

#include "platform/base/bounded_text.h"

// The DOS name of part `part` (2 to 99): what the hand-over names.
using dos_name = bounded_text<12>;
dos_name dos_name_of_part(const path_text& listing, int part);

// The name under which part `part` (1 to 99) is written: the listing's own for part 1,
// else its folder and the part's DOS name.
path_text name_of_part(const path_text& listing, int part);

// Whether a part's DOS name is the listing's own file name (in any case): the parts
// would then overwrite each other.
bool part_name_is_the_listing(const path_text& listing, int part);
