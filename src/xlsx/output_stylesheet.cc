#include "xlsx/output_stylesheet.h"

namespace tabloom::ExcelWorkbookWriter {

std::string_view OutputStylesheetXml() {
  // 164 and 165 are the first identifiers open to custom number formats; 1 is
  // the built-in whole-number format "0". Format 0 stays the plain one so that
  // cells without `s` (headers, texts, booleans) show as typed.
  static constexpr std::string_view kXml =
      R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
      "\n"
      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<numFmts count="2">)"
      R"(<numFmt numFmtId="164" formatCode="$#,##0.00"/>)"
      R"(<numFmt numFmtId="165" formatCode="yyyy-mm-dd"/>)"
      R"(</numFmts>)"
      R"(<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>)"
      R"(<fills count="2">)"
      R"(<fill><patternFill patternType="none"/></fill>)"
      R"(<fill><patternFill patternType="gray125"/></fill>)"
      R"(</fills>)"
      R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
      R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
      R"(<cellXfs count="4">)"
      R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
      R"(<xf numFmtId="1" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
      R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
      R"(<xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
      R"(</cellXfs>)"
      R"(</styleSheet>)";
  return kXml;
}

void AddStylesheet(ZipWriter& package) { package.AddEntry(kStylesPartName, OutputStylesheetXml()); }

}  // namespace tabloom::ExcelWorkbookWriter
