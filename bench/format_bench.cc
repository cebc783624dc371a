// Google Benchmark micro-benchmarks of the writer's per-cell path: number
// and date texts, XML escaping, whole worksheet rows and deflating them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "table/date_time.h"
#include "table/number_text.h"
#include "xlsx/package/deflate_block.h"
#include "xlsx/package/xml_text_escaping.h"
#include "xlsx/writer/worksheet_xml.h"

namespace {

using tabloom::TableCellValue;

// Post-increments `value`, so each iteration formats a different whole number, starting at
// 1,048,575 and rising by one.
void BM_FormatWholeNumber(benchmark::State& state) {
  std::int64_t value = 1'048'575;
  for (auto _ : state) benchmark::DoNotOptimize(tabloom::FormatWholeNumber(value++));
}
BENCHMARK(BM_FormatWholeNumber);

void BM_FormatRealNumber(benchmark::State& state) {
  double value = 1234.56;
  // The value grows by 0.01 after each call, so consecutive iterations never format the same
  // double.
  for (auto _ : state) {
    benchmark::DoNotOptimize(tabloom::FormatRealNumber(value));
    value += 0.01;
  }
}
BENCHMARK(BM_FormatRealNumber);

void BM_DateSerialText(benchmark::State& state) {
  const tabloom::DateTime first = tabloom::DateTime::FromParts(2023, 1, 1);
  std::int64_t day = 0;
  // The timing includes the date arithmetic and serial conversion as well as the formatting.
  // `day++ % 365` walks 365 days from the first of 2023 and wraps, so iteration 366 formats that
  // first day again.
  for (auto _ : state) {
    benchmark::DoNotOptimize(tabloom::FormatRealNumber(first.AddDays(day++ % 365).ToSerial()));
  }
}
BENCHMARK(BM_DateSerialText);

void BM_EscapeXmlText(benchmark::State& state, const char* text) {
  std::string out;
  for (auto _ : state) {
    // One string is reused across iterations, so the measured work is appending into a buffer that
    // already exists.
    out.clear();
    tabloom::AppendEscapedXmlText(out, text);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK_CAPTURE(BM_EscapeXmlText, plain, "ava.thompson60809@example.com");
// The second input mixes markup characters, quotes, a `_x…_` sequence, a control byte and
// non-ASCII bytes. The first is a plain address, so the two figures compare text that may need
// replacing with text that needs none.
BENCHMARK_CAPTURE(BM_EscapeXmlText, special, "R&D <team> \"Q1\" _x0041_ \x01 Zo\xC3\xAB");

// One fixed row of ten values whose kinds line up with CustomerColumns: an integer, texts, a
// double, a date and a boolean.
tabloom::TableRow CustomerRow() {
  return {TableCellValue::FromInteger(104857),
          TableCellValue::FromText("test 104857"),
          TableCellValue::FromText("ava.thompson60809@example.com"),
          TableCellValue::FromText("IA"),
          TableCellValue::FromDouble(2045.7),
          TableCellValue::FromDate(tabloom::DateTime::FromParts(2023, 11, 28)),
          TableCellValue::FromText("On Hold"),
          TableCellValue::FromText("(801) 415-7984"),
          TableCellValue::FromText("5608 Elm Ln, Apt 67"),
          TableCellValue::FromBoolean(true)};
}

std::vector<tabloom::ExcelWorkbookWriter::OutputColumn> CustomerColumns() {
  using F = tabloom::NumberDisplayFormat;
  // Entry i gives the header and display format of cell i of CustomerRow, so the order matters:
  // the id is Integer, the amount Currency and the signup date Date.
  return {{"CustomerId", F::Integer}, {"Name", F::General},    {"Email", F::General},
          {"State", F::General},      {"Amount", F::Currency}, {"SignupDate", F::Date},
          {"Status", F::General},     {"Phone", F::General},   {"Address", F::General},
          {"IsActive", F::General}};
}

// The header texts of CustomerColumns, in the same order, for the second argument of
// WorksheetRows.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& column : CustomerColumns()) names.push_back(column.header);
  return names;
}

void BM_WorksheetRow(benchmark::State& state) {
  const tabloom::ExcelWorkbookWriter::WorksheetRows rows(CustomerColumns(), Names());
  const tabloom::TableRow row = CustomerRow();
  std::string out;
  // Row numbers start at 2 and rise each iteration, so each call receives a new row number.
  std::uint32_t number = 2;
  // One false flag per output column, sized from the header list so that it matches the ten
  // columns.
  tabloom::ExcelWorkbookWriter::CutColumns cut(Names().size(), false);
  for (auto _ : state) {
    out.clear();
    rows.CreateDataRow(out, row, number++, cut);
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes are counted as the last row's length times the iterations. The rows differ only in their
  // row number, so this stays close to the bytes actually produced.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_WorksheetRow);

// A block of 4,096 worksheet rows deflated as the writer's workers do.
void BM_DeflateRowBlock(benchmark::State& state) {
  const tabloom::ExcelWorkbookWriter::WorksheetRows rows(CustomerColumns(), Names());
  tabloom::TableRow row = CustomerRow();
  std::string text;
  tabloom::ExcelWorkbookWriter::CutColumns cut(Names().size(), false);
  // Appends 4,096 rows into one text that is never cleared. The ids run 0 to 4095 and the amounts
  // start at 10.0 and step by 1.37, so no two rows are byte-identical.
  for (std::uint32_t i = 0; i < 4096; ++i) {
    row[0] = TableCellValue::FromInteger(i);
    row[4] = TableCellValue::FromDouble(10.0 + i * 1.37);
    rows.CreateDataRow(text, row, i + 2, cut);
  }
  tabloom::BlockDeflater deflater;
  // The same text is deflated each iteration, and throughput is reported against its uncompressed
  // length.
  for (auto _ : state) benchmark::DoNotOptimize(deflater.Deflate(text).bytes.data());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DeflateRowBlock);

}  // namespace

BENCHMARK_MAIN();
