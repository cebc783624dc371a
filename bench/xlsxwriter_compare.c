/* The comparison writer for bench/run.sh: writes the same ten customer
 * columns, number formats and value shapes as a Tabloom run on the bench
 * sample, through libxlsxwriter in constant-memory mode.
 *
 *   xlsxwriter_compare ROWS OUTPUT.xlsx
 *   xlsxwriter_compare --same-rows SHEET.xml OUTPUT.xlsx
 *
 * The second form copies the cells of a Tabloom worksheet part (unzipped),
 * so that the file sizes compare for exactly the same rows.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <xlsxwriter.h>

/* Copies the XML text in [begin, end) into `out` without its entities. */
static void unescape(const char* begin, const char* end, char* out) {
  /* The five predefined XML entities, each with the character it replaces. */
  static const struct {
    const char* entity;
    char c;
  } entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  while (begin < end) {
    int matched = 0;
    /* Entities are tried only where the current byte is '&'. An '&' that starts none of them, or
       that lies too close to `end`, is copied as it is. */
    for (size_t i = 0; *begin == '&' && i < sizeof entities / sizeof entities[0]; ++i) {
      const size_t n = strlen(entities[i].entity);
      if ((size_t)(end - begin) >= n && memcmp(begin, entities[i].entity, n) == 0) {
        *out++ = entities[i].c;
        begin += n;
        matched = 1;
        break;
      }
    }
    /* The output never grows: "R&amp;D" (7 bytes) becomes "R&D", so `out` needs at most end -
       begin bytes plus one for the terminator. */
    if (!matched) *out++ = *begin++;
  }
  *out = '\0';
}

/* Scans the unzipped worksheet XML with plain byte searches and writes each cell's value back
   through libxlsxwriter at the same row and column. */
static int copy_sheet(const char* sheet_path, const char* output) {
  const int fd = open(sheet_path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return 1;
  /* The whole file is mapped read-only and scanned in place. */
  const char* xml = mmap(NULL, (size_t)info.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (xml == MAP_FAILED) return 1;
  const char* const end = xml + info.st_size;
  lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
  lxw_workbook* workbook = workbook_new_opt(output, &options);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Customers");
  /* Index 0 means no format; indexes 1 to 3 serve cells whose s attribute is 1, 2 or 3. */
  lxw_format* formats[4] = {NULL, workbook_add_format(workbook), workbook_add_format(workbook),
                            workbook_add_format(workbook)};
  format_set_num_format(formats[1], "0");
  format_set_num_format(formats[2], "$#,##0.00");
  format_set_num_format(formats[3], "yyyy-mm-dd");
  /* Static buffer of 65,536 bytes for one unescaped text value. */
  static char text[1 << 16];
  /* Stays -1 until the first row tag is read. */
  long row = -1;
  for (const char* at = xml; at < end;) {
    const char* tag = memchr(at, '<', (size_t)(end - at));
    if (tag == NULL || end - tag < 3) break;
    /* A row tag sets the current row: the number right after the 8 characters `<row r="` is read
       and reduced by one, since libxlsxwriter counts rows from 0. */
    if (memcmp(tag, "<row ", 5) == 0) {
      row = strtol(tag + 8, NULL, 10) - 1;
      at = tag + 5;
      continue;
    }
    /* Any tag other than a cell start is skipped, resuming one character past its '<'. */
    if (memcmp(tag, "<c r=\"", 6) != 0) {
      at = tag + 1;
      continue;
    }
    long column = 0;
    const char* p = tag + 6;
    while (*p >= 'A' && *p <= 'Z') column = column * 26 + (*p++ - 'A' + 1);
    const char* close = memchr(p, '>', (size_t)(end - p));
    /* A self-closing cell has no value, so it is skipped. */
    if (close[-1] == '/') {
      at = close + 1;
      continue;
    }
    /* The value text lies between the next <v> and </v> after the cell's opening tag. */
    const char* value = strstr(close, "<v>") + 3;
    const char* value_end = strstr(value, "</v>");
    const lxw_col_t col = (lxw_col_t)(column - 1);
    /* The type is looked for only inside the opening tag: str cells are unescaped and written as
       strings, b cells as booleans that are true on '1', and all others as numbers. */
    if (memmem(p, (size_t)(close - p), "t=\"str\"", 7) != NULL) {
      unescape(value, value_end, text);
      worksheet_write_string(sheet, (lxw_row_t)row, col, text, NULL);
    } else if (memmem(p, (size_t)(close - p), "t=\"b\"", 5) != NULL) {
      worksheet_write_boolean(sheet, (lxw_row_t)row, col, *value == '1', NULL);
    } else {
      const char* style = memmem(p, (size_t)(close - p), "s=\"", 3);
      /* Only the single digit after s=" is read; styles outside 1 to 3 get no format. */
      const int s = style != NULL ? style[3] - '0' : 0;
      worksheet_write_number(sheet, (lxw_row_t)row, col, strtod(value, NULL),
                             s >= 1 && s <= 3 ? formats[s] : NULL);
    }
    /* Scanning resumes just after the closing </v>. */
    at = value_end + 4;
  }
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}

/* One shared draw state seeded with 42, so the values depend on the order in which rows are
   written. */
static uint64_t state = 42;

/* Advances the state by a fixed step, mixes it, and returns it modulo `below`, a value in [0,
   below). */
static uint64_t draw(uint64_t below) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return (z ^ (z >> 31)) % below;
}

int main(int argc, char** argv) {
  /* The --same-rows form needs exactly four arguments; otherwise ROWS must be a positive number as
     read by atol. */
  if (argc == 4 && strcmp(argv[1], "--same-rows") == 0) return copy_sheet(argv[2], argv[3]);
  if (argc != 3 || atol(argv[1]) <= 0) {
    fprintf(stderr, "usage: xlsxwriter_compare ROWS OUTPUT.xlsx\n");
    return 2;
  }
  const long rows = atol(argv[1]);
  static const char* const headers[] = {"CustomerId", "Name",   "Email", "State",   "Amount",
                                        "SignupDate", "Status", "Phone", "Address", "IsActive"};
  static const char* const states[] = {"CA", "NY", "TX", "WA", "FL", "IL", "MA", "CO", "GA"};
  static const char* const statuses[] = {"Active", "Inactive", "Pending", "Closed", "On Hold"};
  static const char* const streets[] = {"Main St", "Oak Ave", "Pine Rd", "Elm Ln, Apt 67"};

  lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
  lxw_workbook* workbook = workbook_new_opt(argv[2], &options);
  if (workbook == NULL) return 1;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Customers");
  lxw_format* whole = workbook_add_format(workbook);
  format_set_num_format(whole, "0");
  lxw_format* money = workbook_add_format(workbook);
  format_set_num_format(money, "$#,##0.00");
  lxw_format* day = workbook_add_format(workbook);
  format_set_num_format(day, "yyyy-mm-dd");

  /* Row 0 holds the headers, so data row i goes to sheet row i + 1, and its id is i + 13. */
  for (lxw_col_t c = 0; c < 10; ++c) worksheet_write_string(sheet, 0, c, headers[c], NULL);
  /* 64 bytes hold every text below; snprintf truncates rather than overrunning. */
  char text[64];
  for (long i = 0; i < rows; ++i) {
    const lxw_row_t r = (lxw_row_t)(i + 1);
    worksheet_write_number(sheet, r, 0, (double)(i + 13), whole);
    snprintf(text, sizeof text, "test %ld", i + 13);
    worksheet_write_string(sheet, r, 1, text, NULL);
    snprintf(text, sizeof text, "ava.thompson%llu@example.com", (unsigned long long)draw(100000));
    worksheet_write_string(sheet, r, 2, text, NULL);
    worksheet_write_string(sheet, r, 3, states[draw(9)], NULL);
    worksheet_write_number(sheet, r, 4, (double)draw(250000) / 100.0 + 10.0, money);
    /* Dates are written as serial numbers, a fixed serial plus 0 to 364 days, shown with the
       yyyy-mm-dd format. */
    worksheet_write_number(sheet, r, 5, 44927.0 + (double)draw(365), day);
    worksheet_write_string(sheet, r, 6, statuses[draw(5)], NULL);
    /* The phone parts are zero-padded to 3, 3 and 4 digits. */
    snprintf(text, sizeof text, "(%03llu) %03llu-%04llu", (unsigned long long)draw(1000),
             (unsigned long long)draw(1000), (unsigned long long)draw(10000));
    worksheet_write_string(sheet, r, 7, text, NULL);
    snprintf(text, sizeof text, "%llu %s", (unsigned long long)(1 + draw(9999)), streets[draw(4)]);
    worksheet_write_string(sheet, r, 8, text, NULL);
    worksheet_write_boolean(sheet, r, 9, draw(10) < 7, NULL);
  }
  /* The workbook file is written at close, and the exit code is 0 only when that succeeds. */
  return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
