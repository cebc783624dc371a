/*
 * Turns cell values into columns of SampleCell, where each text is stored as an id into a TextPool
 * that columns can share, and turns cells back into values. FromValues interns every text into a
 * new pool and hands the cells to the owning constructor. ValueAt and IsBlankAt look text ids up
 * in that pool. A column holds its cells through `owner_` and reads them through the `cells_`
 * span, so copies of a column, and a Present result with nothing removed, read the same cells
 * without copying them.
 */
#include "table/sample_column.h"

#include <cstddef>
#include <string>
#include <utility>

namespace tabloom {

SampleColumn::SampleColumn() : texts_(std::make_shared<const TextPool>()) {}

SampleColumn::SampleColumn(std::shared_ptr<const TextPool> texts, std::vector<SampleCell> cells)
    : texts_(std::move(texts)) {
  // The span is taken from the vector the shared pointer owns. Moving the pointer into `owner_`
  // afterwards does not move the vector, so `cells_` stays valid.
  auto owned = std::make_shared<const std::vector<SampleCell>>(std::move(cells));
  cells_ = *owned;
  owner_ = std::move(owned);
}

SampleColumn::SampleColumn(std::shared_ptr<const TextPool> texts, std::shared_ptr<const void> owner,
                           std::span<const SampleCell> cells)
    : texts_(std::move(texts)), owner_(std::move(owner)), cells_(cells) {}

SampleColumn SampleColumn::FromValues(std::span<const TableCellValue> values) {
  auto texts = std::make_shared<TextPool>();
  std::vector<SampleCell> cells;
  cells.reserve(values.size());
  for (const TableCellValue& value : values) {
    // Each value holds exactly one form, so at most one branch matches. An Empty value matches
    // none and becomes a monostate cell. The test that stores 1000 copies of one text shows Intern
    // gives equal texts one id.
    if (const std::string* text = value.IfText()) {
      cells.emplace_back(texts->Intern(*text));
    } else if (const bool* boolean = value.IfBoolean()) {
      cells.emplace_back(*boolean);
    } else if (const DateTime* date = value.IfDate()) {
      cells.emplace_back(*date);
    } else if (const double* real = value.IfDouble()) {
      cells.emplace_back(*real);
    } else if (const std::int64_t* integer = value.IfInteger()) {
      cells.emplace_back(*integer);
    } else {
      cells.emplace_back();
    }
  }
  return SampleColumn(std::move(texts), std::move(cells));
}

// There is no bounds check, so `row` must be below size(). A text cell is blank when the pool
// reports its text as blank.
bool SampleColumn::IsBlankAt(std::size_t row) const {
  const SampleCell& cell = cells_[row];
  if (std::holds_alternative<std::monostate>(cell)) return true;
  const TextId* id = std::get_if<TextId>(&cell);
  return id != nullptr && texts_->IsBlank(*id);
}

TableCellValue SampleColumn::ValueAt(std::size_t row) const {
  struct ValueOf {
    const TextPool& texts;
    TableCellValue operator()(std::monostate) const { return TableCellValue(); }
    TableCellValue operator()(TextId id) const {
      return TableCellValue::FromText(std::string(texts.Get(id)));
    }
    TableCellValue operator()(bool value) const { return TableCellValue::FromBoolean(value); }
    TableCellValue operator()(DateTime value) const { return TableCellValue::FromDate(value); }
    TableCellValue operator()(double value) const { return TableCellValue::FromDouble(value); }
    TableCellValue operator()(std::int64_t value) const {
      return TableCellValue::FromInteger(value);
    }
  };
  return std::visit(ValueOf{*texts_}, cells_[row]);
}

// Finds the first blank cell. With cells [a, empty, "\t ", 3, a], the scan stops at row 1, row 0
// is copied, and rows 2 to 4 keep 3 and a, giving 3 cells.
SampleColumn SampleColumn::Present() const {
  std::size_t row = 0;
  while (row < size() && !IsBlankAt(row)) ++row;
  // With no blank cell the copy shares `owner_` and the span, so no cells are copied.
  if (row == size()) return *this;
  std::vector<SampleCell> present;
  // Reserving touches no memory; growing step by step would touch about
  // twice the cells kept.
  present.reserve(size() - 1);
  // At least one cell is blank here, so size() - 1 is an upper bound on the cells kept.
  present.assign(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(row));
  for (++row; row < size(); ++row) {
    if (!IsBlankAt(row)) present.push_back(cells_[row]);
  }
  return SampleColumn(texts_, std::move(present));
}

}  // namespace tabloom
