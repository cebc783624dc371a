/*
 * Chooses and builds the cell maker for a column whose learned text patterns decide its values,
 * checking code patterns, then persons (as e-mail addresses or names), then word models. Each
 * maker is a small LearnedCellMaker that wraps one generator and hands it the row index and the
 * random stream. PatternKey derives keys from the run seed and a column name, so columns whose
 * persons come from the same named column share one key.
 */
#include "synthesis/text_cell_maker.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profiling/learned_patterns.h"
#include "synthesis/code_generator.h"
#include "synthesis/email_generator.h"
#include "synthesis/person_name_generator.h"
#include "synthesis/word_model.h"
#include "table/errors.h"

namespace tabloom {
namespace {

using PersonNameGenerator::PersonName;
using PersonNameGenerator::RowPersons;

// The views point into `texts`, so the result is valid only while those strings live.
std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
  return {texts.begin(), texts.end()};
}

class CodeMaker final : public LearnedCellMaker {
 public:
  explicit CodeMaker(CodeGenerator generator) : generator_(std::move(generator)) {}
  TableCellValue Make(RandomGenerator& random, std::int64_t row_index,
                      std::int64_t /*row_id*/) const override {
    return TableCellValue::FromText(generator_.Generate(random, row_index));
  }

 private:
  CodeGenerator generator_;
};

class WordMaker final : public LearnedCellMaker {
 public:
  explicit WordMaker(WordModel model) : model_(std::move(model)) {}
  TableCellValue Make(RandomGenerator& random, std::int64_t row_index,
                      std::int64_t /*row_id*/) const override {
    return TableCellValue::FromText(model_.Generate(random, row_index));
  }

 private:
  WordModel model_;
};

class NameMaker final : public LearnedCellMaker {
 public:
  NameMaker(RowPersons persons, ColumnDataKind kind) : persons_(std::move(persons)), kind_(kind) {}
  // Ignores the random stream: the cell depends only on the row index and the key the persons were
  // built with.
  TableCellValue Make(RandomGenerator& /*random*/, std::int64_t row_index,
                      std::int64_t /*row_id*/) const override {
    const PersonName person = persons_.At(row_index);
    if (kind_ == ColumnDataKind::FirstName)
      return TableCellValue::FromText(std::string(person.first));
    if (kind_ == ColumnDataKind::LastName)
      return TableCellValue::FromText(std::string(person.last));
    // Any other kind joins the parts with one space and a buffer reserved to the exact size, so
    // first "Ana" and last "Ruiz" give "Ana Ruiz".
    std::string name;
    name.reserve(person.first.size() + 1 + person.last.size());
    name += person.first;
    name += ' ';
    name += person.last;
    return TableCellValue::FromText(std::move(name));
  }

 private:
  RowPersons persons_;
  ColumnDataKind kind_;
};

class EmailMaker final : public LearnedCellMaker {
 public:
  EmailMaker(RowPersons persons, EmailGenerator generator)
      : persons_(std::move(persons)), generator_(std::move(generator)) {}
  TableCellValue Make(RandomGenerator& random, std::int64_t row_index,
                      std::int64_t /*row_id*/) const override {
    // The address comes from the row's person, that row's cycle count from persons_, and draws
    // from the random stream.
    return TableCellValue::FromText(
        generator_.Generate(persons_.At(row_index), persons_.Cycle(row_index), random));
  }

 private:
  RowPersons persons_;
  EmailGenerator generator_;
};

}  // namespace

std::uint64_t PatternKey(std::uint64_t run_seed, std::string_view name) {
  // FNV-1a over the name, then mixed with the seed.
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : name) {
    // The cast keeps bytes above 0x7F from being sign-extended into the high bits of the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3u;
  }
  // The hash depends only on the name and the seed is multiplied in by an odd constant, so one
  // name under one seed always gives one key, and two different seeds give the mixing rounds
  // different inputs.
  std::uint64_t z = hash ^ (run_seed * 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::shared_ptr<const LearnedCellMaker> MakeTextCellMaker(const ColumnProfile& profile,
                                                          const LearnedCellContext& context) {
  const LearnedPatterns* patterns = profile.Patterns();
  // Null tells the caller that these patterns do not decide the column.
  if (patterns == nullptr || !patterns->text) return nullptr;
  const TextPatterns& text = *patterns->text;
  const std::uint64_t own_key = PatternKey(context.run_seed, profile.ColumnName());
  // A code pattern wins when codes, persons and words are all present.
  if (text.code) {
    return std::make_shared<CodeMaker>(
        CodeGenerator(*text.code, text.distinct, profile.TextSamples(), own_key));
  }
  if (text.persons_of) {
    // Persons are keyed by the named source column, not by this one, so every column that points
    // at that source shares one key.
    RowPersons persons(PatternKey(context.run_seed, *text.persons_of), Views(text.avoid_persons));
    if (text.email_style) {
      std::vector<EmailLocalStyle::Piece> style;
      std::string error;
      if (!EmailLocalStyle::TryParse(*text.email_style, style, error)) {
        // A style that fails to parse stops with the column name and the parser's message, as
        // "Column 'email': " followed by that message and a full stop.
        throw InvalidOperationError("Column '" + profile.ColumnName() + "': " + error + ".");
      }
      return std::make_shared<EmailMaker>(std::move(persons),
                                          EmailGenerator(std::move(style), profile.TextSamples()));
    }
    switch (profile.Kind()) {
      case ColumnDataKind::PersonName:
      case ColumnDataKind::FirstName:
      case ColumnDataKind::LastName:
        return std::make_shared<NameMaker>(std::move(persons), profile.Kind());
      // A persons link without an e-mail style, on a column that is not a name kind, yields no
      // maker.
      default: return nullptr;
    }
  }
  if (text.words) {
    WordModel model(profile.TextSamples(), text.distinct, own_key, context.row_count);
    // Samples that yield no words give null, so no WordMaker is built over an empty model.
    if (!model.HasWords()) return nullptr;
    return std::make_shared<WordMaker>(std::move(model));
  }
  return nullptr;
}

}  // namespace tabloom
