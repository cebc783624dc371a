// How a worksheet is read: threads, the pool that parses pieces of rows,
// and who is told of warnings. Public: callers of the workbook reader set
// these without seeing how the worksheet is parsed.
#ifndef TABLOOM_XLSX_READ_SETTINGS_H_
#define TABLOOM_XLSX_READ_SETTINGS_H_

#include <cstddef>
#include <functional>
#include <string>

#include "table/worker_pool.h"

namespace tabloom::WorksheetReader {

/// What a read in pieces did, for a caller that checks its bounds.
struct PieceCounts {
  /// Pieces of rows parsed apart from the rest of the document.
  std::size_t pieces = 0;
  /// The most pieces waiting or being parsed at one time: at most three
  /// times the threads, and never more than 32.
  std::size_t most_held = 0;
  /// The most pieces being parsed at one time: at most the threads.
  std::size_t most_parsing = 0;
  /// The cells kept by the table and all its pieces, up to the end of the
  /// read or its failure: at most 5,000,000.
  std::size_t most_cells = 0;
};

/// How a worksheet is read.
struct ReadSettings {
  /// Threads that parse the data rows. With more than one, the rows below
  /// the header row are cut into pieces of about `piece_bytes` of XML that
  /// are parsed at the same time; the table, or the error, is the same as
  /// with one thread. Each bound of a read holds for all pieces together,
  /// so no input costs more memory with more threads than the pieces
  /// waiting to be parsed take. A row that does not end within 4 MiB of
  /// XML past a piece's size ends the cutting: the rest is parsed on the
  /// reading thread.
  int threads = 1;
  std::size_t piece_bytes = std::size_t{128} * 1024;
  /// Where the pieces are parsed; with none, the read starts a pool of
  /// `threads` workers of its own. A pool of more workers than `threads`
  /// may parse more pieces at once.
  WorkerPool* pool = nullptr;
  /// When a read in pieces fails, read again in one parse, whose table or
  /// error stands. Turned off only to see what the pieces gave.
  bool read_whole_on_failure = true;
  /// Told each sign that the sheet may be read other than its author meant
  /// (one line without the "Warning: " prefix), once the read has ended,
  /// whether or not it failed: a header row of one cell above rows of
  /// several (a title above the table), formula cells without a saved
  /// result, a last row that looks like a totals row.
  std::function<void(const std::string&)> on_warning;
  /// Filled with what the read in pieces did, when set.
  PieceCounts* counts = nullptr;
};

}  // namespace tabloom::WorksheetReader

#endif  // TABLOOM_XLSX_READ_SETTINGS_H_
