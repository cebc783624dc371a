/*
 * Gives a cell value its kind, its text form and its blankness, each by visiting the held
 * alternative. Integers and doubles share the Number kind, and AsString formats them with the
 * whole-number and real-number helpers. Only an empty value or a blank text counts as blank.
 */
#include "table/table_cell_value.h"

#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {

TableCellKind TableCellValue::Kind() const {
  struct KindOf {
    TableCellKind operator()(std::monostate) const { return TableCellKind::Empty; }
    TableCellKind operator()(const std::string&) const { return TableCellKind::Text; }
    TableCellKind operator()(bool) const { return TableCellKind::Boolean; }
    TableCellKind operator()(DateTime) const { return TableCellKind::Date; }
    TableCellKind operator()(double) const { return TableCellKind::Number; }
    // Both number forms report Number. Callers tell them apart with IfInteger and IfDouble.
    TableCellKind operator()(std::int64_t) const { return TableCellKind::Number; }
  };
  return std::visit(KindOf{}, value_);
}

std::optional<std::string> TableCellValue::AsString() const {
  struct TextOf {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(const std::string& text) const { return text; }
    // Booleans are spelled in upper case, TRUE or FALSE.
    std::optional<std::string> operator()(bool value) const { return value ? "TRUE" : "FALSE"; }
    std::optional<std::string> operator()(DateTime value) const {
      return value.ToRoundTripString();
    }
    std::optional<std::string> operator()(double value) const { return FormatRealNumber(value); }
    std::optional<std::string> operator()(std::int64_t value) const {
      return FormatWholeNumber(value);
    }
  };
  return std::visit(TextOf{}, value_);
}

// Only an empty value or a text can be blank. Zero, false, NaN and a default date are never blank.
bool TableCellValue::IsBlank() const {
  if (std::holds_alternative<std::monostate>(value_)) return true;
  const std::string* text = IfText();
  return text != nullptr && tabloom::IsBlank(*text);
}

}  // namespace tabloom
