// Cuts the XML of a worksheet, as it streams in, into the bytes around the
// rows of its first `sheetData` element and pieces of those rows, each piece
// starting at a `row` start tag, so that the pieces can be parsed apart.
//
// The cut is lexical and only a guess at where the rows are: a document it
// cannot follow (another encoding than UTF-8, another XML version, a
// document type declaration, no `sheetData` with content) passes whole as
// bytes around the rows, and a cut in the wrong place (a `row` tag inside a
// comment, say) gives a piece that is not balanced XML on its own. A reader
// that parses every piece as balanced content, and the bytes around them as
// a document, sees exactly the document's events whenever all of those
// parses succeed; when one fails, it must read the document whole instead.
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
    /// Bytes outside the rows: everything up to the end of the `sheetData`
    /// start tag, and later everything from its end tag on, in order.
    virtual void Outside(std::string_view bytes) = 0;
    /// The next piece of the rows, in order. Called only between the end of
    /// the `sheetData` start tag and its end tag.
    virtual void Rows(std::string piece) = 0;
  };

  /// Pieces are cut at the first `row` start tag at or after
  /// `piece_bytes` bytes. `sink` must outlive the splitter.
  SheetDataSplitter(std::size_t piece_bytes, Sink& sink);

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
  void PassRest();

  std::size_t piece_bytes_;
  Sink& sink_;
  State state_ = State::kProlog;
  // Bytes not yet passed on; in the body, the piece being gathered.
  std::string held_;
  // Where scanning resumes in `held_`.
  std::size_t scan_ = 0;
  // Where the search for the next cut resumes in the body.
  std::size_t cut_scan_ = 0;
  // Element depth at `scan_`, in the head.
  int depth_ = 0;
  // "<row" and "</sheetData" with the prefix that `sheetData` carries.
  std::string row_tag_;
  std::string end_tag_;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_SHEET_DATA_SPLITTER_H_
