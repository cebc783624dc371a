// Names of the SpreadsheetML vocabulary that the reader matches: namespace
// URIs of both the transitional and the strict variant of the format,
// relationship types, and the decoding of `_xHHHH_` character escapes.
#ifndef TABLOOM_XLSX_SPREADSHEET_ML_H_
#define TABLOOM_XLSX_SPREADSHEET_ML_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xlsx/package/xml_stream_parser.h"

namespace tabloom::SpreadsheetMl {

/// True for the SpreadsheetML main namespace (transitional or strict), and
/// for no namespace at all, which a few producers write.
bool IsMainNamespace(std::string_view uri);

/// True for the elements of a string that hold its phonetic reading (`rPh`)
/// or phonetic settings (`phoneticPr`), in the main namespace. Their text is
/// not part of the string as a cell shows it.
bool IsPhoneticElement(const XmlName& name);

/// True for the namespace of `r:id` attributes (transitional or strict).
bool IsRelationshipsNamespace(std::string_view uri);

/// True for the namespace of package relationship parts (`.rels`).
bool IsPackageRelationshipsNamespace(std::string_view uri);

/// True when `type` is the relationship type `kind` ("officeDocument",
/// "worksheet", "sharedStrings", "styles") in either variant of the format.
bool IsRelationshipType(std::string_view type, std::string_view kind);

/// Replaces each `_xHHHH_` escape (four hex digits, either case) with the
/// UTF-16 code unit it names; surrogate pairs written as two escapes join,
/// and a lone surrogate becomes U+FFFD. `_x005F_` gives a literal "_" and
/// the text after it is not rescanned, so `_x005F_x0041_` gives `_x0041_`.
std::string DecodeEscapes(std::string_view text);

/// The 0-based column position of a cell reference: its leading letters
/// (either case) read as a base-26 column name, so A1 gives 0, AA1 gives 26
/// and XFD1 gives 16383. An absent or empty reference, or one without
/// leading letters, gives 0; absurdly long letter runs saturate.
std::int64_t GetColumnIndex(std::optional<std::string_view> reference);

/// Most bytes of text one cell or one shared string may hold.
inline constexpr std::size_t kMaxCellTextBytes = std::size_t{1} << 20;

}  // namespace tabloom::SpreadsheetMl

#endif  // TABLOOM_XLSX_SPREADSHEET_ML_H_
