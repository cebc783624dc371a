#include "profiling/pattern_json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "table/number_text.h"

namespace tabloom {
namespace {

constexpr std::string_view kPatterns = "patterns";
constexpr std::string_view kIdColumn = "id_column";
constexpr std::string_view kBlankShare = "blank_share";

}  // namespace

PatternJsonReader::PatternJsonReader(const PatternJsonValue& object, std::string path,
                                     PatternJsonFail fail,
                                     std::initializer_list<std::string_view> allowed)
    : object_(object), path_(std::move(path)), fail_(std::move(fail)) {
  if (!object_.is_object()) fail_(path_, "must be an object.");
  for (const auto& item : object_.items()) {
    if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
      fail_(PathOf(item.key()), "unknown member.");
    }
  }
}

bool PatternJsonReader::Has(std::string_view name) const { return object_.contains(name); }

const PatternJsonValue& PatternJsonReader::Get(std::string_view name) const {
  const auto it = object_.find(name);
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

std::int64_t PatternJsonReader::WholeNumber(std::string_view name, std::int64_t min,
                                            std::int64_t max) const {
  const PatternJsonValue& value = Get(name);
  const std::string rule =
      "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ".";
  if (!value.is_number_integer()) Fail(name, rule);
  if (value.is_number_unsigned()) {
    const auto x = value.get<std::uint64_t>();
    if (max < 0 || x > static_cast<std::uint64_t>(max)) Fail(name, rule);
    const auto signed_x = static_cast<std::int64_t>(x);
    if (signed_x < min) Fail(name, rule);
    return signed_x;
  }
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
  return PatternJsonReader(Get(name), PathOf(name), fail_, allowed);
}

PatternJsonValue LearnedPatternsToJson(const LearnedPatterns& patterns) {
  PatternJsonValue json = PatternJsonValue::object();
  if (patterns.id_column) json[kIdColumn] = *patterns.id_column;
  json[kBlankShare] = patterns.blank_share;
  return json;
}

std::shared_ptr<const LearnedPatterns> LearnedPatternsFromJson(const PatternJsonValue& value,
                                                               const PatternJsonFail& fail) {
  const PatternJsonReader reader(value, std::string(kPatterns), fail, {kIdColumn, kBlankShare});
  auto patterns = std::make_shared<LearnedPatterns>();
  if (reader.Has(kIdColumn)) patterns->id_column = reader.Boolean(kIdColumn);
  if (reader.Has(kBlankShare)) patterns->blank_share = reader.Number(kBlankShare, 0, 1);
  return patterns;
}

}  // namespace tabloom
