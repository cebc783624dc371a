/*
 * Collects the distinct number formats that output cells use and renders them as the workbook's
 * styles part. A format's position in the list is the cell format index written as a cell's s
 * attribute, and the constructor makes position 0, which stays General. Add removes duplicates and
 * hands out positions, and Fixed preloads three formats at positions 1 to 3. Xml walks the list
 * once, giving built-in formats their own ids and custom codes consecutive ids from 164;
 * AddStylesheet stores that text in the package.
 */
#include "xlsx/writer/output_stylesheet.h"

#include <algorithm>

#include "xlsx/package/xml_text_escaping.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

// The first id open to custom number formats.
constexpr int kFirstCustomId = 164;

}  // namespace

NumberFormatCode IntegerNumberFormat() { return NumberFormatCode{1, ""}; }
NumberFormatCode CurrencyNumberFormat() { return NumberFormatCode{0, "$#,##0.00"}; }
NumberFormatCode DateNumberFormat() { return NumberFormatCode{0, "yyyy-mm-dd"}; }

OutputStylesheet::OutputStylesheet() : formats_(1) {}

// The three formats are added in this order so that their positions match kIntegerStyle,
// kCurrencyStyle and kDateStyle; reordering these calls would change every fixed s value.
OutputStylesheet OutputStylesheet::Fixed() {
  OutputStylesheet stylesheet;
  stylesheet.Add(IntegerNumberFormat());
  stylesheet.Add(CurrencyNumberFormat());
  stylesheet.Add(DateNumberFormat());
  return stylesheet;
}

// Searches every position in turn, so adding n distinct formats costs about n squared comparisons.
// A repeat gets its existing position and leaves the list unchanged.
int OutputStylesheet::Add(const NumberFormatCode& format) {
  if (format.IsGeneral()) return 0;
  const auto found = std::find(formats_.begin(), formats_.end(), format);
  if (found != formats_.end()) return static_cast<int>(found - formats_.begin());
  formats_.push_back(format);
  return static_cast<int>(formats_.size() - 1);
}

std::string OutputStylesheet::Xml() const {
  std::vector<int> ids;
  std::string custom;
  int next_custom_id = kFirstCustomId;
  for (const NumberFormatCode& format : formats_) {
    // A built-in format needs no numFmt entry, because its cell format refers to the built-in id
    // directly.
    if (format.custom_code.empty()) {
      ids.push_back(format.builtin_id);
      continue;
    }
    // Custom ids follow position order and ignore any built-in id, so the first custom code gets
    // 164 and the next 165.
    ids.push_back(next_custom_id);
    custom += "<numFmt numFmtId=\"" + std::to_string(next_custom_id) + "\" formatCode=\"";
    AppendEscapedXmlAttribute(custom, format.custom_code);
    custom += "\"/>";
    ++next_custom_id;
  }
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  // next_custom_id has moved past 164 only when some custom code exists; with none, numFmts is
  // left out entirely.
  if (next_custom_id > kFirstCustomId) {
    xml += "<numFmts count=\"" + std::to_string(next_custom_id - kFirstCustomId) + "\">" + custom +
           "</numFmts>";
  }
  xml +=
      R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
      R"(<fills count="2">)"
      R"(<fill><patternFill patternType="none"/></fill>)"
      R"(<fill><patternFill patternType="gray125"/></fill>)"
      R"(</fills>)"
      R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";
  // Format 0 stays the plain one so that cells without `s` (headers, texts,
  // booleans) show as typed.
  xml += "<cellXfs count=\"" + std::to_string(ids.size()) + "\">";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    xml += "<xf numFmtId=\"" + std::to_string(ids[i]) +
           "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
    // Position 0 omits applyNumberFormat, and every other position tells readers to apply its
    // number format.
    xml += i == 0 ? "/>" : " applyNumberFormat=\"1\"/>";
  }
  // The "Normal" cell style names the one cell-style format; readers that
  // find no named style warn on every open and apply a default of their own.
  xml +=
      "</cellXfs>"
      R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
      "</styleSheet>";
  return xml;
}

void AddStylesheet(ZipWriter& package, const OutputStylesheet& stylesheet) {
  package.AddEntry(kStylesPartName, stylesheet.Xml());
}

}  // namespace tabloom::ExcelWorkbookWriter
