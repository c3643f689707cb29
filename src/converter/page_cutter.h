// Where the pages of a listing end: the one place that cuts them, from the rows that
// each line of the screen takes on the target machine.
#pragma once

// Sets `pause_before` on the statements of `basic_lines`[1..`line_count`]: a pause block
// comes before the first statement of a line that would not fit the page in hand. The
// first page holds the machine's `first_page_rows` rows, every later one `page_rows`; a
// line that takes more rows than a page fills a page of its own. A described listing
// counts one row a line, as its pages are counted in lines.
void cut_pages();
