#include "table/number_format_code.h"

#include <vector>

namespace tabloom {
namespace {

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// [h], [hh], [mm], [ss] and the like: an elapsed time, which is a duration.
bool IsElapsedTimeSection(std::string_view content) {
  if (content.empty()) return false;
  const char first = ToLowerAscii(content.front());
  if (first != 'h' && first != 'm' && first != 's') return false;
  for (char c : content) {
    if (ToLowerAscii(c) != first) return false;
  }
  return true;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ToLowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

// One run of a date or time letter ("yyyy", "mm", "[h]") in a format code.
struct FormatToken {
  char letter;   // Lower case: y, m, d, h or s.
  bool elapsed;  // From a bracket section such as [h].
};

// The date and time letter runs of one format code, in order. Quoted text,
// backslash escapes, the character after "_" or "*", bracket sections other
// than elapsed times, and AM/PM markers are skipped; a ";" between sections
// is kept as a token of its own so that neighbours never cross it. An
// unclosed quote or bracket ends the scan: what follows it is literal.
std::vector<FormatToken> TokenizeFormatCode(std::string_view code, bool& has_am_pm) {
  std::vector<FormatToken> tokens;
  std::size_t run_end = std::string_view::npos;  // Just past the last letter of a run.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const char lower = ToLowerAscii(c);
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string_view content = code.substr(i + 1, end - i - 1);
      if (IsElapsedTimeSection(content)) tokens.push_back({ToLowerAscii(content.front()), true});
      i = end;
    } else if (c == ';') {
      tokens.push_back({';', false});
    } else if (StartsWithIgnoreCase(code.substr(i), "am/pm")) {
      has_am_pm = true;
      i += 4;
    } else if (StartsWithIgnoreCase(code.substr(i), "a/p")) {
      has_am_pm = true;
      i += 2;
    } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
      const bool continues_run = run_end == i && tokens.back().letter == lower;
      if (!continues_run) tokens.push_back({lower, false});
      run_end = i + 1;
    }
  }
  return tokens;
}

}  // namespace

std::string_view BuiltInFormatCode(std::int32_t id) {
  switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/?\?";  // "\?" keeps "??/" from reading as a trigraph.
    case 14: return "m/d/yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yyyy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "";
  }
}

std::string FormatCodeText(const NumberFormatCode& format) {
  if (!format.custom_code.empty()) return format.custom_code;
  const std::string_view code = BuiltInFormatCode(format.builtin_id);
  return std::string(code.empty() ? std::string_view("General") : code);
}

bool IsBuiltInDateFormatId(std::int64_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

NumberFormatKind GetBuiltInFormatKind(std::int64_t id) {
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return NumberFormatKind::kTime;
  return IsBuiltInDateFormatId(id) ? NumberFormatKind::kDate : NumberFormatKind::kNumber;
}

NumberFormatKind GetFormatCodeKind(std::string_view code) {
  bool has_am_pm = false;
  const std::vector<FormatToken> tokens = TokenizeFormatCode(code, has_am_pm);
  bool has_date = false;
  bool has_time = has_am_pm;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const FormatToken& token = tokens[i];
    switch (token.letter) {
      case 'y':
      case 'd': has_date = true; break;
      case 'h':
      case 's': has_time = true; break;
      case 'm': {
        // "m" is minutes after an hour or before a second, else the month.
        const bool after_hour = i > 0 && tokens[i - 1].letter == 'h';
        const bool before_second = i + 1 < tokens.size() && tokens[i + 1].letter == 's';
        if (token.elapsed || after_hour || before_second) {
          has_time = true;
        } else {
          has_date = true;
        }
        break;
      }
      default: break;
    }
  }
  if (has_date) return NumberFormatKind::kDate;
  return has_time ? NumberFormatKind::kTime : NumberFormatKind::kNumber;
}

NumberFormatKind GetNumberFormatKind(const NumberFormatCode& format) {
  return format.custom_code.empty() ? GetBuiltInFormatKind(format.builtin_id)
                                    : GetFormatCodeKind(format.custom_code);
}

}  // namespace tabloom
