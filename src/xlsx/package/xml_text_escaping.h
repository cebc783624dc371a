// Writes UTF-8 texts into XML so that any text survives: markup characters
// become entity references, carriage returns (which parsers would turn into
// line feeds) character references, and characters XML 1.0 cannot hold
// SpreadsheetML's `_xHHHH_` escapes, which spreadsheet programs turn back
// into the character.
#ifndef TABLOOM_XLSX_XML_TEXT_ESCAPING_H_
#define TABLOOM_XLSX_XML_TEXT_ESCAPING_H_

#include <string>
#include <string_view>

namespace tabloom {

/// Appends `text` to `out` as element content:
/// - "&", "<", ">" and '"' as "&amp;", "&lt;", "&gt;" and "&quot;";
/// - carriage return as "&#13;";
/// - the other C0 controls except tab and line feed, and U+FFFE and U+FFFF,
///   as `_xHHHH_` (four upper-case hex digits);
/// - an "_" that starts a literal `_xHHHH_` (hex digits of either case) as
///   "_x005F_", so that a reader does not decode the literal text; likewise
///   for `_xHHHH` followed by a character written as `_xHHHH_`, whose
///   leading "_" would otherwise close the sequence;
/// - bytes that are not well-formed UTF-8 as U+FFFD, one per bad byte.
/// Everything else is copied unchanged.
void AppendEscapedXmlText(std::string& out, std::string_view text);

/// As `AppendEscapedXmlText`, for a double-quoted attribute value. Tab, line
/// feed and carriage return are written as character references ("&#9;",
/// "&#10;", "&#13;"), since attribute normalisation would turn them into
/// spaces.
void AppendEscapedXmlAttribute(std::string& out, std::string_view text);

}  // namespace tabloom

#endif  // TABLOOM_XLSX_XML_TEXT_ESCAPING_H_
