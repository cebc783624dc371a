// Text from the workbook or the command line made safe to place in the
// report page: every such text passes through `AppendHtmlText` once.
#ifndef TABLOOM_REPORT_HTML_TEXT_H_
#define TABLOOM_REPORT_HTML_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tabloom {

/// Appends `text` to `out` as HTML character data that is also safe inside a
/// quoted attribute value: `&`, `<`, `>`, `"` and `'` become references;
/// characters that an HTML page may not hold are shown as visible escapes
/// (`\n`, `\r`, `\t`, `\x1b` for other C0 controls and DEL, `\u009b` for C1
/// controls, `\ufdd0` for noncharacters) and bytes that are not UTF-8 as
/// `\xff`. When `text` holds more than `max_characters` code points, the
/// first `max_characters` - 1 are kept, followed by "…".
void AppendHtmlText(std::string& out, std::string_view text,
                    std::size_t max_characters = std::string_view::npos);

/// `AppendHtmlText` into a new string.
std::string HtmlText(std::string_view text, std::size_t max_characters = std::string_view::npos);

}  // namespace tabloom

#endif  // TABLOOM_REPORT_HTML_TEXT_H_
