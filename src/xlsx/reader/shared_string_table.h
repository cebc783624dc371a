// The workbook's shared strings, held compactly so that memory stays close
// to the size of their text.
#ifndef TABLOOM_XLSX_SHARED_STRING_TABLE_H_
#define TABLOOM_XLSX_SHARED_STRING_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package/zip_archive.h"

namespace tabloom {

class SharedStringTable {
 public:
  /// Reads the `si` items of the `sst` part stored as `entry`. Each item's
  /// text is all the text of its leaf elements in document order (plain
  /// text and every rich-text run), with `_xHHHH_` escapes decoded. Phonetic
  /// runs (`rPh`) and phonetic settings (`phoneticPr`) are reading aids that
  /// spreadsheet programs do not show in the cell, so their text is left
  /// out. Throws `InvalidOperationError` when the part cannot be read or
  /// parsed, or an item holds more than `SpreadsheetMl::kMaxCellTextBytes`.
  static SharedStringTable Read(ZipArchive& archive, const std::string& entry);

  /// The number of `si` items.
  std::size_t size() const { return ends_.size(); }

  /// The bytes of all items' text together.
  std::size_t TextBytes() const { return text_.size(); }

  /// The text of item `index`. REQUIRES: index < size().
  std::string_view Get(std::size_t index) const;

 private:
  friend class SharedStringsHandler;
  std::string text_;
  std::vector<std::uint32_t> ends_;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_SHARED_STRING_TABLE_H_
