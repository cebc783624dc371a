// How the sample's e-mail addresses build their local part from a person's
// name: "{first}.{last}", "{f}{last}", "{First}_{Last}{n}" and the like. The
// style is learned from the addresses, shown and saved as text, and filled
// with a generated person for each row.
#ifndef TABLOOM_PROFILING_EMAIL_LOCAL_STYLE_H_
#define TABLOOM_PROFILING_EMAIL_LOCAL_STYLE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabloom::EmailLocalStyle {

/// One piece of a local part.
struct Piece {
  enum class Kind : std::uint8_t {
    Literal,      ///< Fixed text, such as "." or "_".
    First,        ///< The given name.
    Last,         ///< The family name.
    FirstLetter,  ///< The given name's first letter.
    LastLetter,   ///< The family name's first letter.
    Number,       ///< A number that keeps the address distinct.
  };
  Kind kind = Kind::Literal;
  bool capitalized = false;  ///< Names and letters: first letter upper case.
  std::string literal;

  friend bool operator==(const Piece&, const Piece&) = default;
};

/// The style most of `addresses` follow: each local part's letters split at
/// ".", "_" or "-" and matched against the name lists (given then family
/// name, the reverse, initials); a style with a number when most end in
/// digits. "{first}.{last}" when there is no address.
std::string Learn(const std::vector<std::string_view>& addresses);

/// Reads a style: literal characters from ASCII letters, digits, ".", "_"
/// and "-", and the pieces "{first}", "{last}", "{f}", "{l}" (each also
/// capitalized: "{First}", "{L}") and "{n}". On failure returns false, leaves
/// `out` unchanged and puts a one-line reason in `error`: an unknown piece, a
/// character an address cannot hold, or a style without a given or family
/// name (or its letter).
[[nodiscard]] bool TryParse(std::string_view text, std::vector<Piece>& out, std::string& error);

}  // namespace tabloom::EmailLocalStyle

#endif  // TABLOOM_PROFILING_EMAIL_LOCAL_STYLE_H_
