// The wild cards of a name's last component: "*" any run of characters, also none; "?"
// exactly one character. Characters are UTF-8 (a stray byte counts as one), compared
// byte for byte.
#pragma once

// Whether `name` matches `pattern`, both NUL-terminated. The time grows with the product
// of the two lengths at most, whatever the pattern: no run of stars makes it explode.
bool name_matches_pattern(const char* pattern, const char* name);
