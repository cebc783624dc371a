/*
 * Converts a column's learned patterns to and from an ordered JSON object, checking every member
 * on the way in. PatternJsonReader wraps one JSON object with its dotted path and a fail callback.
 * Its constructor rejects non-objects and unknown members, and each typed read rejects a missing,
 * ill-typed or out-of-range member with a path-qualified message. Object() opens a nested reader
 * for a sub-object. LearnedPatternsFromJson reads the top-level members and hands the numbers,
 * dates and text sub-objects to their own readers, where CheckSpread enforces the rule of either
 * values with weights or ascending points.
 */
#include "profiling/pattern_json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "profiling/code_template.h"
#include "profiling/email_local_style.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

// Member names shared by the writers and readers of the top-level, number and date objects, so the
// names written are the ones the reader allows.
constexpr std::string_view kPatterns = "patterns";
constexpr std::string_view kIdColumn = "id_column";
constexpr std::string_view kBlankShare = "blank_share";
constexpr std::string_view kText = "text";
constexpr std::string_view kNumbers = "numbers";
constexpr std::string_view kDates = "dates";
constexpr std::string_view kDecimals = "decimals";
constexpr std::string_view kStep = "step";
constexpr std::string_view kValues = "values";
constexpr std::string_view kWeights = "weights";
constexpr std::string_view kPoints = "points";
constexpr std::string_view kTimeStep = "time_step_seconds";

// Writes `step` only when positive. Values go out with their weights and without points; otherwise
// only points are written. This matches the either-or rule CheckSpread enforces on reading.
PatternJsonValue NumbersToJson(const NumberPattern& pattern) {
  PatternJsonValue json = PatternJsonValue::object();
  json[kDecimals] = pattern.decimals;
  if (pattern.step > 0) json[kStep] = pattern.step;
  if (!pattern.values.empty()) {
    json[kValues] = pattern.values;
    json[kWeights] = pattern.weights;
  } else {
    json[kPoints] = pattern.points;
  }
  return json;
}

// Each date is written through DatePattern::Format, the text that DatesOf parses back with
// DatePattern::TryParse.
std::vector<std::string> DateTexts(const std::vector<DateTime>& dates) {
  std::vector<std::string> texts;
  texts.reserve(dates.size());
  for (DateTime date : dates) texts.push_back(DatePattern::Format(date));
  return texts;
}

PatternJsonValue DatesToJson(const DatePattern& pattern) {
  PatternJsonValue json = PatternJsonValue::object();
  json[kTimeStep] = pattern.time_step_seconds;
  if (!pattern.values.empty()) {
    json[kValues] = DateTexts(pattern.values);
    json[kWeights] = pattern.weights;
  } else {
    json[kPoints] = DateTexts(pattern.points);
  }
  return json;
}

// Either values with as many weights, or points in ascending order, and not
// both. `Less` orders two points.
template <typename Value, typename Less>
void CheckSpread(const PatternJsonReader& reader, const std::vector<Value>& values,
                 const std::vector<std::int32_t>& weights, const std::vector<Value>& points,
                 Less less) {
  // When both are present the fault is reported at `points`; when both are absent it is reported
  // at `values`. With {"decimals": 0} alone, the message names patterns.numbers.values.
  const bool has_values = reader.Has(kValues);
  if (has_values == reader.Has(kPoints)) {
    reader.Fail(has_values ? kPoints : kValues, "give either values with weights or points.");
  }
  if (has_values) {
    if (values.empty()) reader.Fail(kValues, "holds no value.");
    if (weights.size() != values.size()) {
      reader.Fail(kWeights, "holds " + std::to_string(weights.size()) + " weights for " +
                                std::to_string(values.size()) + " values.");
    }
    // Weights are already non-negative, so this rejects only a list such as [0, 0] whose total is
    // zero.
    if (std::all_of(weights.begin(), weights.end(), [](std::int32_t w) { return w == 0; })) {
      reader.Fail(kWeights, "must not all be 0.");
    }
    return;
  }
  if (points.empty()) reader.Fail(kPoints, "holds no point.");
  // Only a strict decrease fails, so repeated points such as [1, 1, 2] pass. [3, 1] fails because
  // less(1, 3) holds.
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (less(points[i], points[i - 1])) reader.Fail(kPoints, "must be in ascending order.");
  }
}

NumberPattern NumbersFromJson(const PatternJsonReader& reader) {
  NumberPattern pattern;
  // Every member is read and type-checked before CheckSpread. A wrong type, or decimals or step
  // out of range, is therefore reported before any either-or or ordering fault.
  pattern.decimals =
      static_cast<int>(reader.WholeNumber(kDecimals, 0, NumberPattern::kMaxDecimals));
  if (reader.Has(kStep)) {
    pattern.step = reader.NonNegativeNumber(kStep);
  }
  if (reader.Has(kValues)) pattern.values = reader.Numbers(kValues);
  if (reader.Has(kWeights)) pattern.weights = reader.Weights(kWeights);
  if (reader.Has(kPoints)) pattern.points = reader.Numbers(kPoints);
  CheckSpread(reader, pattern.values, pattern.weights, pattern.points,
              [](double a, double b) { return a < b; });
  return pattern;
}

std::vector<DateTime> DatesOf(const PatternJsonReader& reader, std::string_view name) {
  std::vector<DateTime> dates;
  for (const std::string& text : reader.Texts(name)) {
    DateTime date;
    if (!DatePattern::TryParse(text, date)) {
      reader.Fail(name, "must be a list of date-times written yyyy-mm-dd hh:mm:ss.");
    }
    dates.push_back(date);
  }
  return dates;
}

DatePattern DatesFromJson(const PatternJsonReader& reader) {
  DatePattern pattern;
  // The time step must lie from 0 to 86400 seconds. A value outside fails before any date text is
  // parsed.
  pattern.time_step_seconds = reader.WholeNumber(kTimeStep, 0, 86'400);
  if (reader.Has(kValues)) pattern.values = DatesOf(reader, kValues);
  if (reader.Has(kWeights)) pattern.weights = reader.Weights(kWeights);
  if (reader.Has(kPoints)) pattern.points = DatesOf(reader, kPoints);
  CheckSpread(reader, pattern.values, pattern.weights, pattern.points,
              [](DateTime a, DateTime b) { return a < b; });
  return pattern;
}

// The "text" object of a column's saved patterns.
PatternJsonValue TextPatternsToJson(const TextPatterns& patterns) {
  PatternJsonValue json = PatternJsonValue::object();
  // `distinct` is always written, `words` only when true, and the others only when set. Reading
  // back leaves members that were not written at their defaults.
  if (patterns.code) json["code"] = patterns.code->ToText();
  json["distinct"] = patterns.distinct;
  if (patterns.email_style) json["email_style"] = *patterns.email_style;
  if (patterns.persons_of) json["persons_of"] = *patterns.persons_of;
  if (patterns.words) json["words"] = true;
  if (!patterns.avoid_persons.empty()) json["avoid_persons"] = patterns.avoid_persons;
  return json;
}

// Reads the "text" object of the patterns that `patterns_reader` reads;
// fails through it on an unknown member, a template or e-mail style that
// does not parse (with the reason), or a wrong type.
TextPatterns TextPatternsFromJson(const PatternJsonReader& patterns_reader) {
  const PatternJsonReader reader = patterns_reader.Object(
      "text", {"code", "distinct", "email_style", "persons_of", "words", "avoid_persons"});
  TextPatterns patterns;
  std::string error;
  if (reader.Has("code")) {
    CodeTemplate code;
    // The parsed template is kept. For the e-mail style below, the parsed pieces only prove the
    // text valid, and the text itself is what gets stored.
    if (!CodeTemplate::TryParse(reader.Text("code"), code, error)) {
      reader.Fail("code", "is no code template: " + error + ".");
    }
    patterns.code = std::move(code);
  }
  if (reader.Has("distinct")) patterns.distinct = reader.Boolean("distinct");
  if (reader.Has("email_style")) {
    std::vector<EmailLocalStyle::Piece> pieces;
    std::string style = reader.Text("email_style");
    if (!EmailLocalStyle::TryParse(style, pieces, error)) {
      reader.Fail("email_style", "is no e-mail style: " + error + ".");
    }
    patterns.email_style = std::move(style);
  }
  if (reader.Has("persons_of")) patterns.persons_of = reader.Text("persons_of");
  if (reader.Has("words")) patterns.words = reader.Boolean("words");
  if (reader.Has("avoid_persons")) patterns.avoid_persons = reader.Texts("avoid_persons");
  return patterns;
}

}  // namespace

// `object_` is a reference, so the reader must not outlive the JSON value it was built over.
// Readers from Object() refer into that same value.
PatternJsonReader::PatternJsonReader(const PatternJsonValue& object, std::string path,
                                     PatternJsonFail fail,
                                     std::initializer_list<std::string_view> allowed)
    : object_(object), path_(std::move(path)), fail_(std::move(fail)) {
  if (!object_.is_object()) fail_(path_, "must be an object.");
  // Each member not listed in `allowed` fails with its own path, e.g. "patterns.blank". The
  // ordered value keeps file order, so the first such member in the file is the one reported.
  for (const auto& item : object_.items()) {
    if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
      fail_(PathOf(item.key()), "unknown member.");
    }
  }
}

bool PatternJsonReader::Has(std::string_view name) const { return object_.contains(name); }

const PatternJsonValue& PatternJsonReader::Get(std::string_view name) const {
  const auto it = object_.find(name);
  // Fail never returns, so `*it` is never reached for a missing member.
  if (it == object_.end()) Fail(name, "missing.");
  return *it;
}

std::string PatternJsonReader::PathOf(std::string_view name) const {
  return path_ + "." + std::string(name);
}

void PatternJsonReader::Fail(std::string_view name, const std::string& what) const {
  fail_(PathOf(name), what);
  // `fail_` throws; reaching here means a caller broke that rule.
  std::abort();
}

bool PatternJsonReader::Boolean(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  if (!value.is_boolean()) Fail(name, "must be true or false.");
  return value.get<bool>();
}

double PatternJsonReader::Number(std::string_view name, double min, double max) const {
  const PatternJsonValue& value = Get(name);
  if (!value.is_number()) Fail(name, "must be a number.");
  const double x = value.get<double>();
  if (!std::isfinite(x)) Fail(name, "must be a finite number.");
  if (x < min || x > max) {
    Fail(name, "must lie from " + FormatRealNumber(min) + " to " + FormatRealNumber(max) + ".");
  }
  return x;
}

double PatternJsonReader::NonNegativeNumber(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  // Type, finiteness and sign are checked in one test, so each of these faults gives the same
  // message, e.g. for step -1.
  if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
    Fail(name, "must be a number of 0 or more.");
  }
  return value.get<double>();
}

std::int64_t PatternJsonReader::WholeNumber(std::string_view name, std::int64_t min,
                                            std::int64_t max) const {
  const PatternJsonValue& value = Get(name);
  const std::string rule =
      "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ".";
  if (!value.is_number_integer()) Fail(name, rule);
  // Non-negative integers are held unsigned. One above the int64 range is compared as unsigned
  // before the cast, so it fails instead of wrapping negative. Decimals 16 against a max of 15
  // fails here.
  if (value.is_number_unsigned()) {
    const auto x = value.get<std::uint64_t>();
    if (max < 0 || x > static_cast<std::uint64_t>(max)) Fail(name, rule);
    const auto signed_x = static_cast<std::int64_t>(x);
    if (signed_x < min) Fail(name, rule);
    return signed_x;
  }
  // Negative integers land here and are range-checked as signed: time_step_seconds -1 fails
  // against a min of 0.
  const auto x = value.get<std::int64_t>();
  if (x < min || x > max) Fail(name, rule);
  return x;
}

std::string PatternJsonReader::Text(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  if (!value.is_string()) Fail(name, "must be a text.");
  return value.get<std::string>();
}

std::vector<double> PatternJsonReader::Numbers(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  if (!value.is_array()) Fail(name, "must be a list of numbers.");
  std::vector<double> numbers;
  numbers.reserve(value.size());
  for (const PatternJsonValue& item : value) {
    if (!item.is_number() || !std::isfinite(item.get<double>())) {
      Fail(name, "must be a list of finite numbers.");
    }
    numbers.push_back(item.get<double>());
  }
  return numbers;
}

std::vector<std::string> PatternJsonReader::Texts(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  if (!value.is_array()) Fail(name, "must be a list of texts.");
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const PatternJsonValue& item : value) {
    if (!item.is_string()) Fail(name, "must be a list of texts.");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

std::vector<std::int32_t> PatternJsonReader::Weights(std::string_view name) const {
  const PatternJsonValue& value = Get(name);
  const std::string rule = "must be a list of whole numbers from 0 to 2147483647.";
  if (!value.is_array()) Fail(name, rule);
  std::vector<std::int32_t> weights;
  weights.reserve(value.size());
  for (const PatternJsonValue& item : value) {
    // Only unsigned integers pass, so negative numbers and fractions such as 1.5 are refused.
    // Anything above the int32 range is also refused before the narrowing cast.
    if (!item.is_number_unsigned() ||
        item.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Fail(name, rule);
    }
    weights.push_back(static_cast<std::int32_t>(item.get<std::uint64_t>()));
  }
  return weights;
}

PatternJsonReader PatternJsonReader::Object(std::string_view name,
                                            std::initializer_list<std::string_view> allowed) const {
  // The child path extends this one, so "patterns" plus "numbers" gives "patterns.numbers". The
  // child shares the same fail callback.
  return PatternJsonReader(Get(name), PathOf(name), fail_, allowed);
}

PatternJsonValue LearnedPatternsToJson(const LearnedPatterns& patterns) {
  PatternJsonValue json = PatternJsonValue::object();
  if (patterns.id_column) json[kIdColumn] = *patterns.id_column;
  // blank_share is always written. id_column is written only when it holds a value, and each
  // sub-pattern only when present.
  json[kBlankShare] = patterns.blank_share;
  if (patterns.numbers) json[kNumbers] = NumbersToJson(*patterns.numbers);
  if (patterns.dates) json[kDates] = DatesToJson(*patterns.dates);
  if (patterns.text) json[kText] = TextPatternsToJson(*patterns.text);
  return json;
}

std::shared_ptr<const LearnedPatterns> LearnedPatternsFromJson(const PatternJsonValue& value,
                                                               const PatternJsonFail& fail) {
  // Members are read in a fixed order, and each absent one keeps its LearnedPatterns default. The
  // first fault stops reading through `fail`.
  const PatternJsonReader reader(value, std::string(kPatterns), fail,
                                 {kIdColumn, kBlankShare, kNumbers, kDates, kText});
  auto patterns = std::make_shared<LearnedPatterns>();
  if (reader.Has(kIdColumn)) patterns->id_column = reader.Boolean(kIdColumn);
  if (reader.Has(kBlankShare)) patterns->blank_share = reader.Number(kBlankShare, 0, 1);
  if (reader.Has(kNumbers)) {
    patterns->numbers =
        NumbersFromJson(reader.Object(kNumbers, {kDecimals, kStep, kValues, kWeights, kPoints}));
  }
  if (reader.Has(kDates)) {
    patterns->dates = DatesFromJson(reader.Object(kDates, {kTimeStep, kValues, kWeights, kPoints}));
  }
  // TextPatternsFromJson opens the "text" reader itself and checks that object's own member list.
  if (reader.Has(kText)) patterns->text = TextPatternsFromJson(reader);
  return patterns;
}

}  // namespace tabloom
