// Micro-benchmarks of the per-cell path of every value rule: each fills one
// block of a one-column generator, so a figure is the time of one cell,
// including its `TableCellValue`. A last one fills a customers-shaped block
// of ten columns, the shape of the end-to-end measurements.
//
//   synthesis_bench [--benchmark_filter=REGEX]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "profiling/column_profile.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/date_time.h"

namespace {

using tabloom::ColumnDataKind;
using tabloom::ColumnProfile;
using tabloom::DateTime;
using tabloom::NameStyle;
using tabloom::SyntheticRowGenerator;
using tabloom::TableRow;

// Builds a profile named `name`, sets its kind and only then runs `change` on the members, so a
// change could also override the kind.
template <typename Change>
ColumnProfile Profile(std::string name, ColumnDataKind kind, Change change) {
  return ColumnProfile(std::move(name)).With([&](ColumnProfile::Members& m) {
    m.kind = kind;
    change(m);
  });
}

// A profile with just a name and a kind; this file changes no other member.
ColumnProfile Profile(std::string name, ColumnDataKind kind) {
  return Profile(std::move(name), kind, [](ColumnProfile::Members&) {});
}

// Returns a change that sets the text samples. The texts are moved into the lambda, so it owns
// them and can run after the caller's vector is gone.
auto Samples(std::vector<std::string> texts) {
  return [texts = std::move(texts)](ColumnProfile::Members& m) {
    m.text_samples = ColumnProfile::MakeTextList(texts);
  };
}

void FillBlocks(benchmark::State& state, std::vector<ColumnProfile> profiles, NameStyle style) {
  // The block size comes from the generator for this column count, so one-column and ten-column
  // runs each use the size it chooses.
  const std::int32_t block_rows = SyntheticRowGenerator::BlockRowsFor(profiles.size());
  // Seed 7 fixes the generated values across runs.
  const SyntheticRowGenerator generator(std::move(profiles), 7, style, block_rows);
  std::vector<TableRow> rows;
  for (auto _ : state) {
    // Block 0 is filled every iteration into the same `rows`, so each pass makes the same values
    // and the figure is the steady cost of one block.
    generator.FillBlock(0, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  // Counts cells, rows times columns, so the time per item is the time of one cell.
  state.SetItemsProcessed(state.iterations() * block_rows *
                          static_cast<std::int64_t>(generator.ColumnNames().size()));
}

void BM_Cell(benchmark::State& state, ColumnProfile profile, NameStyle style) {
  // Wraps the single profile in a one-column generator; `style` is passed through unchanged.
  FillBlocks(state, {std::move(profile)}, style);
}

// Start day of the date ranges: 400 days in the single-column date capture and 300 in the
// customers block.
const DateTime kDay = DateTime::FromParts(2024, 1, 10);

// Each capture binds a label, a profile built before main runs, and a name style.
BENCHMARK_CAPTURE(BM_Cell, row_id, Profile("Id", ColumnDataKind::SequentialInteger),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, boolean,
                  Profile("Active", ColumnDataKind::Boolean,
                          [](ColumnProfile::Members& m) { m.true_ratio = 0.5; }),
                  NameStyle::Mock);
// The integer and currency captures set explicit bounds: 1 to 500 and 5 to 500.
BENCHMARK_CAPTURE(BM_Cell, integer,
                  Profile("Count", ColumnDataKind::Integer,
                          [](ColumnProfile::Members& m) {
                            m.integer_min = 1;
                            m.integer_max = 500;
                          }),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, currency,
                  Profile("Amount", ColumnDataKind::Currency,
                          [](ColumnProfile::Members& m) {
                            m.decimal_min = 5;
                            m.decimal_max = 500;
                          }),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, date,
                  Profile("Signup", ColumnDataKind::DateTime,
                          [](ColumnProfile::Members& m) {
                            m.date_min = kDay;
                            m.date_max = kDay.AddDays(400);
                          }),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, guid, Profile("Key", ColumnDataKind::Guid), NameStyle::Mock);
// The e-mail, state, phone and address captures give text samples; the state list mixes upper-case
// and lower-case codes.
BENCHMARK_CAPTURE(BM_Cell, email,
                  Profile("Email", ColumnDataKind::Email, Samples({"ann.lee@corp.example"})),
                  NameStyle::Mock);
// Five categories with weights 5, 3, 2, 1 and 1, paired with the texts by position.
BENCHMARK_CAPTURE(BM_Cell, category,
                  Profile("Status", ColumnDataKind::Categorical,
                          [](ColumnProfile::Members& m) {
                            m.categories = ColumnProfile::MakeTextList(
                                {"Active", "Inactive", "Pending", "Suspended", "Closed"});
                            m.category_weights = ColumnProfile::MakeWeightList({5, 3, 2, 1, 1});
                          }),
                  NameStyle::Mock);
// The two name captures share one profile and differ only in NameStyle, so the gap between their
// figures is the cost of the style.
BENCHMARK_CAPTURE(BM_Cell, mock_name, Profile("Name", ColumnDataKind::PersonName), NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, realistic_name, Profile("Name", ColumnDataKind::PersonName),
                  NameStyle::Realistic);
BENCHMARK_CAPTURE(BM_Cell, state,
                  Profile("State", ColumnDataKind::UsState, Samples({"CA", "NY", "tx"})),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, phone,
                  Profile("Phone", ColumnDataKind::Phone, Samples({"(555) 123-4567"})),
                  NameStyle::Mock);
// Two address captures, one without samples and one with a sample that has city, state and postal
// code, so the pair compares the cost of an address rule with and without a sample.
BENCHMARK_CAPTURE(BM_Cell, address, Profile("Address", ColumnDataKind::Address), NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, address_with_city,
                  Profile("Address", ColumnDataKind::Address,
                          Samples({"12 Oak St, Springfield, IL 62704"})),
                  NameStyle::Mock);
// Four Text captures share the kind and differ only in their samples: digits with a leading zero,
// a letter-and-digit code, phrases with spaces, and short texts with punctuation.
BENCHMARK_CAPTURE(BM_Cell, free_text_digits,
                  Profile("Code", ColumnDataKind::Text, Samples({"004711"})), NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, free_text_code,
                  Profile("Code", ColumnDataKind::Text, Samples({"AB12cd"})), NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, free_text_phrase,
                  Profile("Notes", ColumnDataKind::Text,
                          Samples({"call back later", "left a message"})),
                  NameStyle::Mock);
BENCHMARK_CAPTURE(BM_Cell, free_text_other,
                  Profile("Notes", ColumnDataKind::Text, Samples({"n/a", "x-1"})), NameStyle::Mock);

// Id, name, e-mail, state, amount, signup date, status, phone, address and a
// boolean, as the example workbook's profiles have them.
void BM_CustomersBlock(benchmark::State& state) {
  // Ten profiles in the column order of the customer rows used by the other benches.
  FillBlocks(
      state,
      {
          Profile("CustomerId", ColumnDataKind::SequentialInteger,
                  [](ColumnProfile::Members& m) {
                    // integer_max 12 and next_sequential_value 13 place the generated ids right
                    // after twelve sample ids, as in the report bench's sample.
                    m.integer_max = 12;
                    m.next_sequential_value = 13;
                  }),
          Profile("Name", ColumnDataKind::PersonName),
          Profile("Email", ColumnDataKind::Email, Samples({"ann.lee@corp.example"})),
          Profile("State", ColumnDataKind::UsState, Samples({"CA", "NY", "TX", "WA"})),
          Profile("Amount", ColumnDataKind::Currency,
                  [](ColumnProfile::Members& m) {
                    m.decimal_min = 19.99;
                    m.decimal_max = 1250.5;
                  }),
          Profile("SignupDate", ColumnDataKind::DateTime,
                  [](ColumnProfile::Members& m) {
                    m.date_min = kDay;
                    m.date_max = kDay.AddDays(300);
                  }),
          Profile("Status", ColumnDataKind::Categorical,
                  [](ColumnProfile::Members& m) {
                    m.categories = ColumnProfile::MakeTextList({"Active", "Inactive", "Pending"});
                    // Weights 6, 3 and 3 pair with Active, Inactive and Pending, in order.
                    m.category_weights = ColumnProfile::MakeWeightList({6, 3, 3});
                  }),
          Profile("Phone", ColumnDataKind::Phone, Samples({"(555) 123-4567"})),
          Profile("Address", ColumnDataKind::Address,
                  Samples({"12 Oak St, Springfield, IL 62704"})),
          Profile("Subscribed", ColumnDataKind::Boolean,
                  [](ColumnProfile::Members& m) { m.true_ratio = 0.4; }),
      },
      NameStyle::Mock);
}
// Registered without arguments; each of its items is one of the ten cells in a row.
BENCHMARK(BM_CustomersBlock);

}  // namespace

BENCHMARK_MAIN();
