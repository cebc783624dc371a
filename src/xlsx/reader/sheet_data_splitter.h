// Cuts the XML of a worksheet, as it streams in, into the bytes around the
// rows of its first `sheetData` element and pieces of those rows, each piece
// starting at a `row` start tag, so that the pieces can be parsed apart.
//
// The cut is lexical: tags are found by their text, outside comments,
// processing instructions and CDATA sections. A document it cannot follow
// (another encoding than UTF-8, another XML version, a document type
// declaration, no `sheetData` with content) passes whole as bytes around
// the rows. In a document that is not well-formed a cut may fall anywhere;
// a reader that parses every piece as balanced content, and the bytes
// around them as a document, sees exactly the document's events whenever
// all of those parses succeed, and must read the document whole when one
// fails.
#ifndef TABLOOM_XLSX_SHEET_DATA_SPLITTER_H_
#define TABLOOM_XLSX_SHEET_DATA_SPLITTER_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tabloom {

class SheetDataSplitter {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    /// Bytes outside the pieces: everything up to the end of the
    /// `sheetData` start tag, and later everything from its end tag on, in
    /// order. When the rows held pass `piece_bytes` and 4 MiB more without
    /// a place to cut, they and everything after them pass here as they
    /// arrive.
    virtual void Outside(std::string_view bytes) = 0;
    /// The next piece of the rows, in order. Called only between the end of
    /// the `sheetData` start tag and its end tag.
    virtual void Rows(std::string piece) = 0;
    /// A buffer to gather the next piece in: one whose piece has been
    /// parsed, so that its memory serves again, or an empty one.
    virtual std::string SpareBuffer() { return {}; }
  };

  /// Pieces are cut at the first `row` start tag at or after
  /// `piece_bytes` bytes; the first piece already after `kFirstPieceBytes`,
  /// when that is fewer. `sink` must outlive the splitter.
  SheetDataSplitter(std::size_t piece_bytes, Sink& sink);

  /// The rows up to the header row, usually the first, are read apart
  /// before any piece can be: a small first piece lets the others start
  /// sooner.
  static constexpr std::size_t kFirstPieceBytes = 8 * 1024;

  /// Takes the next bytes of the document.
  void Feed(std::string_view bytes);

  /// Passes on whatever is still held; the document has ended.
  void Finish();

 private:
  enum class State {
    kProlog,   // Before the first markup: checks the encoding and version.
    kHead,     // Looking for the `sheetData` start tag.
    kBody,     // Inside `sheetData`: cutting pieces.
    kOutside,  // Passing everything on as it is.
  };

  void CheckProlog();
  void ScanHead();
  void ScanBody();
  std::size_t SkipMarkup(std::size_t at);
  void PassRest();

  std::size_t piece_bytes_;
  // Where the piece being gathered may be cut.
  std::size_t cut_bytes_;
  Sink& sink_;
  State state_ = State::kProlog;
  // Bytes not yet passed on; in the body, the piece being gathered.
  std::string held_;
  // Where scanning resumes in `held_`; in the body, a place outside markup.
  std::size_t scan_ = 0;
  // Element depth at `scan_`, in the head.
  int depth_ = 0;
  // In the body: the row tag and the end tag, with the prefix that
  // `sheetData` carries, and how far the end of the markup being skipped
  // has been looked for.
  std::string row_tag_ = "<row";
  std::string end_tag_ = "</sheetData";
  std::size_t markup_checked_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_SHEET_DATA_SPLITTER_H_
