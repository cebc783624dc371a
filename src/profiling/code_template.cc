/*
 * Learns code templates from sample texts, writes and reads their brace text form, and checks
 * texts against them. Learn cuts each sample into runs of ASCII letters and digits and runs of
 * anything else, and requires every sample to share the separator runs. It then splits each
 * letter-and-digit run into digit and letter groups and makes each aligned group a literal, digit
 * or character field. ParseField reads a brace body into the same conventions FieldOf produces: an
 * unpadded digit field has width 1, and a digit field's max_width equals its min_width. Split
 * walks the fields left to right and greedily, and ValueSpace and WidenedFor size a template with
 * FieldValueCount, saturated at kSpaceCap.
 */
#include "profiling/code_template.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

namespace tabloom {
namespace {

// The ceiling for every value count. With both terms capped at 2^62, the sum of two capped counts
// still fits in uint64.
constexpr std::uint64_t kSpaceCap = std::uint64_t{1} << 62;
// The widest character field that ParseField accepts and that WidenedFor grows a field to.
constexpr int kMaxCharsWidth = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAlnum(char c) { return IsDigit(c) || IsUpper(c) || IsLower(c); }

// Divides before multiplying, so a product above the cap is caught without wrapping. A zero factor
// gives 0, so an empty alphabet yields a character field with no values.
std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  if (a == 0 || b == 0) return 0;
  if (a > kSpaceCap / b) return kSpaceCap;
  return std::min(a * b, kSpaceCap);
}

// Callers pass at most kMaxNumberDigits, and 10^17 fits in int64.
std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Counts the decimal digits of a non-negative value: 0 gives 1, and 100090 gives 6. A negative
// value also gives 1.
int DigitCount(std::int64_t value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// A maximal run of ASCII letters and digits, or of anything else.
struct Segment {
  bool alnum = false;
  std::string_view text;
};

// "INV-2024-00017" gives INV, -, 2024, -, 00017. An empty text gives no segment, which Learn
// rejects.
std::vector<Segment> Segments(std::string_view text) {
  std::vector<Segment> segments;
  std::size_t start = 0;
  while (start < text.size()) {
    const bool alnum = IsAlnum(text[start]);
    std::size_t end = start + 1;
    while (end < text.size() && IsAlnum(text[end]) == alnum) ++end;
    segments.push_back({alnum, text.substr(start, end - start)});
    start = end;
  }
  return segments;
}

// Splits a run of letters and digits where it changes between the two.
std::vector<std::string_view> ClassGroups(std::string_view run) {
  // "D6CD" gives D, 6, CD, so neighbouring groups always differ between digits and letters.
  std::vector<std::string_view> groups;
  std::size_t start = 0;
  while (start < run.size()) {
    const bool digit = IsDigit(run[start]);
    std::size_t end = start + 1;
    while (end < run.size() && IsDigit(run[end]) == digit) ++end;
    groups.push_back(run.substr(start, end - start));
    start = end;
  }
  return groups;
}

// Appends digits, then capitals, then lower case, which is ASCII order, so the result is sorted
// and distinct as CodeField::alphabet requires. For "D6CD" and "X6LW", X lies past F, so the
// capitals become all of A-Z and the result prints as 0-9A-Z.
std::string AlphabetOf(const std::vector<std::string_view>& texts) {
  bool digits = false;
  bool upper = false;
  bool lower = false;
  bool upper_hex = true;
  bool lower_hex = true;
  for (const std::string_view text : texts) {
    for (const char c : text) {
      if (IsDigit(c)) digits = true;
      if (IsUpper(c)) {
        upper = true;
        if (c > 'F') upper_hex = false;
      }
      if (IsLower(c)) {
        lower = true;
        if (c > 'f') lower_hex = false;
      }
    }
  }
  // Letters only up to F beside digits read as hexadecimal, so they stay so.
  std::string alphabet;
  if (digits) alphabet += "0123456789";
  if (upper) alphabet += digits && upper_hex ? "ABCDEF" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (lower) alphabet += digits && lower_hex ? "abcdef" : "abcdefghijklmnopqrstuvwxyz";
  return alphabet;
}

// values is filled only by FieldOf's digit branch, for Learn's test of rising values.
struct LearnedField {
  CodeField field;
  std::vector<std::int64_t> values;  // Digits: each sample's value.
};

// The texts must not be empty. Widths run from the shortest text to the longest, so "ABC" and
// "ABCDE" give width 3..5.
LearnedField CharsField(const std::vector<std::string_view>& texts) {
  LearnedField learned;
  learned.field.type = CodeField::Type::Chars;
  learned.field.alphabet = AlphabetOf(texts);
  learned.field.min_width = static_cast<int>(texts.front().size());
  learned.field.max_width = learned.field.min_width;
  for (const std::string_view text : texts) {
    learned.field.min_width = std::min(learned.field.min_width, static_cast<int>(text.size()));
    learned.field.max_width = std::max(learned.field.max_width, static_cast<int>(text.size()));
  }
  return learned;
}

// The texts are one aligned group from every sample, all digits or all letters because Learn
// compared their kinds. When they are all equal, the field stays a literal, the default type.
LearnedField FieldOf(const std::vector<std::string_view>& texts) {
  LearnedField learned;
  if (std::all_of(texts.begin(), texts.end(),
                  [&](std::string_view text) { return text == texts.front(); })) {
    learned.field.literal = std::string(texts.front());
    return learned;
  }
  // The groups agree in kind, so the first character of the first text decides for all of them.
  const bool digits = IsDigit(texts.front().front());
  const auto longest = std::max_element(texts.begin(), texts.end(),
                                        [](auto a, auto b) { return a.size() < b.size(); });
  // A digit group longer than kMaxNumberDigits is kept as characters instead of being parsed into
  // an int64.
  if (!digits || static_cast<int>(longest->size()) > CodeTemplate::kMaxNumberDigits) {
    return CharsField(texts);
  }
  CodeField& field = learned.field;
  field.type = CodeField::Type::Digits;
  std::size_t min_width = texts.front().size();
  bool leading_zero = false;
  for (const std::string_view text : texts) {
    min_width = std::min(min_width, text.size());
    if (text.size() > 1 && text.front() == '0') leading_zero = true;
    std::int64_t value = 0;
    // The result goes unchecked: each text here is all digits and at most 17 long, so it parses in
    // full.
    std::from_chars(text.data(), text.data() + text.size(), value);
    learned.values.push_back(value);
  }
  const bool fixed_width = min_width == longest->size();
  // "00017" and "00018" have a leading zero, giving a padded width of 5. "2023" and "2024" share
  // width 4 and are padded too. "7" and "12" are unpadded with width 1.
  field.padded = leading_zero || (fixed_width && min_width > 1);
  // A padded field keeps the shortest width, so "007" beside "1234" gives width 3.
  field.min_width = field.padded ? static_cast<int>(min_width) : 1;
  field.max_width = field.min_width;
  field.min_value = *std::min_element(learned.values.begin(), learned.values.end());
  field.max_value = *std::max_element(learned.values.begin(), learned.values.end());
  return learned;
}

// Any equal or falling neighbour fails, so 17, 18, 18 does not rise.
bool StrictlyRising(const std::vector<std::int64_t>& values) {
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (values[i] <= values[i - 1]) return false;
  }
  return true;
}

// Pairs with TryParse, which takes the character after a backslash as literal text.
void AppendEscaped(std::string& out, std::string_view literal) {
  for (const char c : literal) {
    if (c == '{' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
}

// "0-9A-Z" for the characters of a sorted distinct alphabet.
std::string AlphabetText(std::string_view alphabet) {
  std::string text;
  std::size_t i = 0;
  while (i < alphabet.size()) {
    std::size_t j = i;
    while (j + 1 < alphabet.size() && alphabet[j + 1] == alphabet[j] + 1) ++j;
    text += alphabet[i];
    // A run of three or more characters becomes first-last, and a run of two is written out:
    // "0123456789ABCDEF" gives 0-9A-F, while "ab" stays ab.
    if (j > i + 1) text += '-';
    if (j > i) text += alphabet[j];
    i = j + 1;
  }
  return text;
}

// Expands ranges such as 0-9A-Z. A range through a character outside letters and digits, such as
// 9-A, fails inside the loop, and a trailing "-" is read as a character and fails. Sorting and
// dropping repeats turns both "ba" and "aab" into ab, and `alphabet` is written only on success.
bool ParseAlphabet(std::string_view text, std::string& alphabet) {
  std::string chars;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char from = text[i];
    if (!IsAlnum(from)) return false;
    char to = from;
    if (i + 2 < text.size() && text[i + 1] == '-') {
      to = text[i + 2];
      if (!IsAlnum(to) || to < from) return false;
      i += 2;
    }
    for (char c = from; c <= to; ++c) {
      if (!IsAlnum(c)) return false;
      chars += c;
    }
  }
  std::sort(chars.begin(), chars.end());
  chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
  if (chars.empty()) return false;
  alphabet = std::move(chars);
  return true;
}

// The whole text must be read and the value must be non-negative, so "", "12x" and "-3" fail.
bool ParseNumber(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "N" or "N..M".
bool ParseSpan(std::string_view text, std::int64_t& low, std::int64_t& high) {
  // Nothing here orders low and high; each caller checks that.
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    if (!ParseNumber(text, low)) return false;
    high = low;
    return true;
  }
  return ParseNumber(text.substr(0, dots), low) && ParseNumber(text.substr(dots + 2), high);
}

// Words are split on single spaces and empty words are skipped, so extra spaces are harmless. A
// setting given twice keeps its last value.
bool ParseField(std::string_view body, CodeField& field, std::string& error) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t space = body.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? body.size() : space;
    if (end > start) words.push_back(body.substr(start, end - start));
    start = end + 1;
  }
  if (words.empty() || (words[0] != "digits" && words[0] != "chars")) {
    error = "a field is neither {digits ...} nor {chars ...}";
    return false;
  }
  const bool digits = words[0] == "digits";
  field.type = digits ? CodeField::Type::Digits : CodeField::Type::Chars;
  bool has_width = false;
  bool has_range = false;
  bool has_alphabet = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t equals = word.find('=');
    const std::string_view key = word.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
    std::int64_t low = 0;
    std::int64_t high = 0;
    // A width or range whose value does not parse falls to the last branch and is reported as
    // unusable. A digit field's width must be one number, as ToText writes it.
    if (key == "width" && ParseSpan(value, low, high)) {
      const int limit = digits ? CodeTemplate::kMaxNumberDigits : kMaxCharsWidth;
      if (low < 1 || high < low || high > limit || (digits && low != high)) {
        error = "a field's width is outside 1.." + std::to_string(limit);
        return false;
      }
      field.min_width = static_cast<int>(low);
      field.max_width = static_cast<int>(high);
      has_width = true;
    } else if (digits && key == "range" && ParseSpan(value, low, high)) {
      // The range's upper end must fit in kMaxNumberDigits digits.
      if (high < low || DigitCount(high) > CodeTemplate::kMaxNumberDigits) {
        error = "a digit field's range is reversed or too wide";
        return false;
      }
      field.min_value = low;
      field.max_value = high;
      has_range = true;
    } else if (digits && word == "padded") {
      field.padded = true;
    } else if (digits && word == "counting") {
      field.counting = true;
    } else if (!digits && key == "alphabet" && ParseAlphabet(value, field.alphabet)) {
      has_alphabet = true;
    } else {
      error = "unknown or unusable field setting '" + std::string(word) + "'";
      return false;
    }
  }
  // Both types need a width; digits also need a range and chars an alphabet, so {digits width=3}
  // alone fails.
  if (!has_width || (digits && !has_range) || (!digits && !has_alphabet)) {
    error = digits ? "a digit field needs width= and range="
                   : "a chars field needs width= and alphabet=";
    return false;
  }
  if (!digits) return true;
  // Brings digit widths to FieldOf's convention: unpadded means width 1, and max_width equals
  // min_width.
  if (!field.padded) field.min_width = 1;
  field.max_width = field.min_width;
  return true;
}

}  // namespace

// Chars sums the alphabet size raised to each width from min to max, so 36 characters at width
// 3..4 give 46,656 + 1,679,616 = 1,726,272. Digits count the inclusive range, so 17..20 gives 4.
// The last return is reached only by a type outside the enum.
std::uint64_t FieldValueCount(const CodeField& field) {
  switch (field.type) {
    case CodeField::Type::Literal: return 1;
    case CodeField::Type::Digits:
      return static_cast<std::uint64_t>(field.max_value - field.min_value) + 1;
    case CodeField::Type::Chars: {
      std::uint64_t total = 0;
      std::uint64_t power = 1;
      for (int width = 1; width <= field.max_width; ++width) {
        power = SaturatingMultiply(power, field.alphabet.size());
        if (width >= field.min_width) total = std::min(total + power, kSpaceCap);
      }
      return total;
    }
  }
  return 1;
}

std::optional<CodeTemplate> CodeTemplate::Learn(const std::vector<std::string_view>& samples) {
  if (samples.size() < 2) return std::nullopt;
  std::vector<std::vector<Segment>> segmented;
  segmented.reserve(samples.size());
  for (const std::string_view sample : samples) {
    segmented.push_back(Segments(sample));
    const std::vector<Segment>& segments = segmented.back();
    // A sample without a letter or digit, including an empty one, gives no field to learn.
    if (std::none_of(segments.begin(), segments.end(), [](const Segment& s) { return s.alnum; })) {
      return std::nullopt;
    }
  }
  const std::vector<Segment>& first = segmented.front();
  // Samples must have the same number of segments, the same kinds in the same places, and
  // identical separator text.
  for (const std::vector<Segment>& segments : segmented) {
    if (segments.size() != first.size()) return std::nullopt;
    for (std::size_t p = 0; p < first.size(); ++p) {
      if (segments[p].alnum != first[p].alnum) return std::nullopt;
      if (!first[p].alnum && segments[p].text != first[p].text) return std::nullopt;
    }
  }
  std::vector<LearnedField> learned;
  for (std::size_t p = 0; p < first.size(); ++p) {
    if (!first[p].alnum) {
      learned.push_back({CodeField::MakeLiteral(std::string(first[p].text)), {}});
      continue;
    }
    // Each sample's run is cut into digit and letter groups and compared with the first sample's
    // cut by group count and kind.
    std::vector<std::vector<std::string_view>> groups;
    bool same_groups = true;
    for (const std::vector<Segment>& segments : segmented) {
      groups.push_back(ClassGroups(segments[p].text));
      const std::vector<std::string_view>& mine = groups.back();
      const std::vector<std::string_view>& theirs = groups.front();
      if (mine.size() != theirs.size()) {
        same_groups = false;
        continue;
      }
      for (std::size_t g = 0; g < mine.size(); ++g) {
        if (IsDigit(mine[g].front()) != IsDigit(theirs[g].front())) same_groups = false;
      }
    }
    // When the cuts differ, as with "A1" beside "AB", the whole run becomes one character field.
    if (!same_groups) {
      std::vector<std::string_view> runs;
      for (const std::vector<Segment>& segments : segmented) runs.push_back(segments[p].text);
      learned.push_back(CharsField(runs));
      continue;
    }
    for (std::size_t g = 0; g < groups.front().size(); ++g) {
      std::vector<std::string_view> texts;
      for (const std::vector<std::string_view>& sample_groups : groups) {
        texts.push_back(sample_groups[g]);
      }
      learned.push_back(FieldOf(texts));
    }
  }
  // Scanning from the right and stopping at the first hit makes only the rightmost rising digit
  // field count. Two samples are too few to show a count.
  if (samples.size() >= 3) {
    for (auto it = learned.rbegin(); it != learned.rend(); ++it) {
      if (it->field.type == CodeField::Type::Digits && StrictlyRising(it->values)) {
        it->field.counting = true;
        break;
      }
    }
  }
  std::vector<CodeField> fields;
  bool varies = false;
  bool has_digit = false;
  for (LearnedField& field : learned) {
    if (field.field.type != CodeField::Type::Literal) varies = true;
    // An alphabet holding '0' holds all ten digits, since AlphabetOf adds them together, so it
    // marks a field that draws digits.
    if (field.field.type == CodeField::Type::Digits ||
        std::any_of(field.field.literal.begin(), field.field.literal.end(), IsDigit) ||
        field.field.alphabet.find('0') != std::string::npos) {
      has_digit = true;
    }
    // Adjacent literals merge, so INV, -, 2024 and - become the one literal "INV-2024-".
    if (field.field.type == CodeField::Type::Literal && !fields.empty() &&
        fields.back().type == CodeField::Type::Literal) {
      fields.back().literal += field.field.literal;
    } else {
      fields.push_back(std::move(field.field));
    }
  }
  // Texts that all agree are one value, not a code; texts without a digit are
  // words and names.
  if (!varies || !has_digit) return std::nullopt;
  return CodeTemplate(std::move(fields));
}

// A digit field prints only min_width, since its max_width equals it. A character field prints a
// width range only when its widths differ.
std::string CodeTemplate::ToText() const {
  std::string text;
  for (const CodeField& field : fields_) {
    switch (field.type) {
      case CodeField::Type::Literal: AppendEscaped(text, field.literal); break;
      case CodeField::Type::Digits:
        text += "{digits width=" + std::to_string(field.min_width);
        if (field.padded) text += " padded";
        text +=
            " range=" + std::to_string(field.min_value) + ".." + std::to_string(field.max_value);
        if (field.counting) text += " counting";
        text += '}';
        break;
      case CodeField::Type::Chars:
        text += "{chars width=" + std::to_string(field.min_width);
        if (field.max_width != field.min_width) text += ".." + std::to_string(field.max_width);
        text += " alphabet=" + AlphabetText(field.alphabet) + '}';
        break;
    }
  }
  return text;
}

// Fields are built in locals and `out` is assigned only at the end, so every failure leaves it as
// it was.
bool CodeTemplate::TryParse(std::string_view text, CodeTemplate& out, std::string& error) {
  std::vector<CodeField> fields;
  std::string literal;
  bool any_field = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) {
        error = "the template ends in a lone '\\'";
        return false;
      }
      // An escaped brace or backslash joins the literal instead of opening or closing a field.
      literal += text[++i];
      continue;
    }
    if (c == '}') {
      error = "a '}' closes no field";
      return false;
    }
    if (c != '{') {
      literal += c;
      continue;
    }
    // A field ends at the next "}", so its body cannot hold one.
    const std::size_t close = text.find('}', i);
    if (close == std::string_view::npos) {
      error = "a '{' is never closed";
      return false;
    }
    // The pending literal is flushed before each field, keeping literals and fields in text order.
    if (!literal.empty()) fields.push_back(CodeField::MakeLiteral(std::exchange(literal, {})));
    CodeField field;
    if (!ParseField(text.substr(i + 1, close - i - 1), field, error)) return false;
    fields.push_back(std::move(field));
    any_field = true;
    i = close;
  }
  if (!literal.empty()) fields.push_back(CodeField::MakeLiteral(std::move(literal)));
  if (!any_field) {
    error = "the template has no field";
    return false;
  }
  out = CodeTemplate(std::move(fields));
  return true;
}

bool CodeTemplate::Matches(std::string_view text) const {
  std::vector<std::string_view> parts;
  return Split(text, parts);
}

// Each field takes its text in turn, greedily and without backtracking, so text one field has
// taken is never handed on to the next.
bool CodeTemplate::Split(std::string_view text, std::vector<std::string_view>& parts) const {
  parts.clear();
  std::size_t pos = 0;
  for (const CodeField& field : fields_) {
    const std::size_t start = pos;
    switch (field.type) {
      case CodeField::Type::Literal:
        // Past the end, substr yields a shorter text, so a truncated literal fails the comparison.
        if (text.substr(pos, field.literal.size()) != field.literal) return false;
        pos += field.literal.size();
        break;
      case CodeField::Type::Digits: {
        std::size_t end = pos;
        while (end < text.size() && IsDigit(text[end])) ++end;
        const std::size_t width = end - pos;
        // Accepts up to one digit more than kMaxNumberDigits; 18 digits still fit in int64.
        if (width == 0 || width > static_cast<std::size_t>(kMaxNumberDigits) + 1) return false;
        const bool leading_zero = width > 1 && text[pos] == '0';
        // With a padded width of 5, "00017" and "123456" pass, while "017" (too short) and
        // "000017" (a zero beyond the width) fail. An unpadded field rejects any leading zero yet
        // accepts "0".
        if (field.padded ? (width < static_cast<std::size_t>(field.min_width) ||
                            (leading_zero && width > static_cast<std::size_t>(field.min_width)))
                         : leading_zero) {
          return false;
        }
        std::int64_t value = 0;
        std::from_chars(text.data() + pos, text.data() + end, value);
        // A counting field has no upper bound, since it keeps counting past max_value.
        if (value < field.min_value || (!field.counting && value > field.max_value)) return false;
        pos = end;
        break;
      }
      case CodeField::Type::Chars: {
        std::size_t end = pos;
        // Takes up to max_width characters from the alphabet, stopping at the first one outside
        // it.
        while (end < text.size() && end - pos < static_cast<std::size_t>(field.max_width) &&
               field.alphabet.find(text[end]) != std::string::npos) {
          ++end;
        }
        if (end - pos < static_cast<std::size_t>(field.min_width)) return false;
        pos = end;
        break;
      }
    }
    parts.push_back(text.substr(start, pos - start));
  }
  // Text left over after the last field fails the match.
  return pos == text.size();
}

// Counting fields are skipped, since each row gets a new value from them. An empty template gives
// 1.
std::uint64_t CodeTemplate::ValueSpace() const {
  std::uint64_t space = 1;
  for (const CodeField& field : fields_) {
    if (!field.counting) space = SaturatingMultiply(space, FieldValueCount(field));
  }
  return space;
}

bool CodeTemplate::HasCountingField() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const CodeField& f) { return f.counting; });
}

std::optional<CodeTemplate> CodeTemplate::WidenedFor(std::int64_t rows) const {
  // A row count below 1 is treated as 1.
  const auto needed = static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 1));
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const CodeField& field = fields_[i];
    // Only the first counting field is looked at, and its branch returns in every case, so a
    // counting template never reaches the value-space check.
    if (!field.counting) continue;
    // A padded field of width 5 with max_value 99990 and 100 rows gives last = 100090, which has
    // six digits, so the copy gets width 6. An unpadded field returns none here.
    const std::int64_t last = field.max_value + rows;
    if (!field.padded || DigitCount(last) <= field.min_width) return std::nullopt;
    CodeTemplate wider = *this;
    wider.fields_[i].min_width = DigitCount(last);
    wider.fields_[i].max_width = wider.fields_[i].min_width;
    return wider;
  }
  if (ValueSpace() >= needed) return std::nullopt;
  auto digits = std::find_if(fields_.rbegin(), fields_.rend(),
                             [](const CodeField& f) { return f.type == CodeField::Type::Digits; });
  if (digits != fields_.rend()) {
    // Turns the reverse iterator into the field's forward index.
    const auto index = static_cast<std::size_t>(fields_.rend() - digits - 1);
    // Starting from the digits the field already uses, each step sets max_value to all nines and
    // keeps min_value. An unpadded range of 1..42 tries 1..99 first, then 1..999.
    const int width = std::max(digits->min_width, DigitCount(digits->max_value));
    for (int more = 0; width + more <= kMaxNumberDigits; ++more) {
      CodeTemplate wider = *this;
      CodeField& field = wider.fields_[index];
      field.max_value = PowerOfTen(width + more) - 1;
      if (field.padded) field.min_width = field.max_width = width + more;
      if (wider.ValueSpace() >= needed) return wider;
    }
  }
  // Reached when there is no digit field, or when even 17 digits leave too few codes.
  auto chars = std::find_if(fields_.rbegin(), fields_.rend(),
                            [](const CodeField& f) { return f.type == CodeField::Type::Chars; });
  if (chars == fields_.rend()) return std::nullopt;
  const auto index = static_cast<std::size_t>(fields_.rend() - chars - 1);
  // Only max_width grows, one step at a time. In a template whose other parts are literals, 36
  // characters at width 4 give 1,679,616 codes, too few for 2,000,000 rows, so width 4..5 is
  // returned.
  for (int width = chars->max_width + 1; width <= kMaxCharsWidth; ++width) {
    CodeTemplate wider = *this;
    wider.fields_[index].max_width = width;
    if (wider.ValueSpace() >= needed) return wider;
  }
  return std::nullopt;
}

}  // namespace tabloom
