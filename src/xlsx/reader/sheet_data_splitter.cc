#include "xlsx/reader/sheet_data_splitter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "table/unicode_text.h"

namespace tabloom {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// An XML declaration longer than this is not one worth following.
constexpr std::size_t kMaxDeclarationBytes = 4096;
// The most bytes of one unfinished token (a comment, a tag) the head may
// hold while it waits for the token's end.
constexpr std::size_t kMaxHeldHeadBytes = std::size_t{1} << 20;
// The most bytes of rows held past the size of a piece without a place to
// cut. Past it the rest of
// the document passes on as it arrives, so that one long token (a huge
// cell, comment or CDATA section) never has to be held whole.
constexpr std::size_t kMaxHeldPieceBytes = std::size_t{4} << 20;

// The most bytes of rows added to a piece at a time.
constexpr std::size_t kBodySliceBytes = 64 * 1024;
// Room a piece's buffer is given beyond the piece's size: a slice.
constexpr std::size_t kPieceRoomBytes = kBodySliceBytes;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of pseudo-attribute `name` of an XML declaration, or none.
std::optional<std::string_view> PseudoAttribute(std::string_view declaration,
                                                std::string_view name) {
  const std::size_t at = declaration.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + name.size();
  while (i < declaration.size() && IsXmlSpace(declaration[i])) ++i;
  if (i == declaration.size() || declaration[i] != '=') return std::nullopt;
  ++i;
  while (i < declaration.size() && IsXmlSpace(declaration[i])) ++i;
  if (i == declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) {
    return std::nullopt;
  }
  const std::size_t close = declaration.find(declaration[i], i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return declaration.substr(i + 1, close - i - 1);
}

bool EndsName(char c) { return IsXmlSpace(c) || c == '>' || c == '/'; }

// The opening and the closing of the markup that `text` starts with ("<!"
// or "<?"): a comment, a CDATA section, a processing instruction, or else
// "<!" up to the next '>' (a document type declaration). REQUIRES: `text`
// holds at least the nine bytes of "<![CDATA[", or all there is.
std::pair<std::string_view, std::string_view> MarkupDelimiters(std::string_view text) {
  if (text.starts_with("<!--")) return {"<!--", "-->"};
  if (text.starts_with("<![CDATA[")) return {"<![CDATA[", "]]>"};
  if (text.starts_with("<?")) return {"<?", "?>"};
  return {"<!", ">"};
}

}  // namespace

SheetDataSplitter::SheetDataSplitter(std::size_t piece_bytes, Sink& sink)
    : piece_bytes_(piece_bytes),
      cut_bytes_(std::max<std::size_t>(std::min(piece_bytes, kFirstPieceBytes), 1)),
      sink_(sink) {}

void SheetDataSplitter::Feed(std::string_view bytes) {
  while (true) {
    if (state_ == State::kOutside) {
      if (!bytes.empty()) sink_.Outside(bytes);
      return;
    }
    // The rows are taken a slice at a time, so that a piece is cut as soon
    // as it is full and the buffer it is gathered in rarely outgrows the
    // room it was given.
    const std::size_t take =
        state_ == State::kBody ? std::min(bytes.size(), kBodySliceBytes) : bytes.size();
    held_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (state_ == State::kProlog) CheckProlog();
    if (state_ == State::kHead) ScanHead();
    if (state_ == State::kBody) {
      ScanBody();
      if (state_ == State::kBody && held_.size() > piece_bytes_ + kMaxHeldPieceBytes) PassRest();
    }
    if (bytes.empty()) return;
  }
}

void SheetDataSplitter::Finish() {
  if (state_ == State::kBody) {
    // The rows never ended: the document is cut short, which its parse will
    // report.
    if (!held_.empty()) sink_.Rows(std::move(held_));
  } else if (!held_.empty()) {
    sink_.Outside(held_);
  }
  held_.clear();
  state_ = State::kOutside;
}

// Only a UTF-8 document of XML 1.0 is cut: the pieces are parsed without the
// declaration, as UTF-8.
void SheetDataSplitter::CheckProlog() {
  const std::string_view held = held_;
  std::size_t at = 0;
  if (held.substr(0, kUtf8Mark.size()) == kUtf8Mark.substr(0, held.size())) {
    if (held.size() < kUtf8Mark.size()) return;
    at = kUtf8Mark.size();
  }
  constexpr std::string_view kOpen = "<?xml";
  if (held.size() < at + kOpen.size() + 1) {
    if (held.size() - at > 0 && held[at] != '<' && !IsXmlSpace(held[at])) PassRest();
    return;
  }
  if (held.substr(at, kOpen.size()) == kOpen && IsXmlSpace(held[at + kOpen.size()])) {
    const std::size_t close = held.find("?>", at);
    if (close == std::string_view::npos) {
      if (held.size() > kMaxDeclarationBytes) PassRest();
      return;
    }
    const std::string_view declaration = held.substr(at, close - at);
    const auto version = PseudoAttribute(declaration, "version");
    const auto encoding = PseudoAttribute(declaration, "encoding");
    if (version != "1.0" || (encoding && !EqualsIgnoreCase(*encoding, "UTF-8"))) {
      PassRest();
      return;
    }
    scan_ = close + 2;
  } else if (held[at] == '<' || IsXmlSpace(held[at])) {
    scan_ = at;
  } else {
    PassRest();
    return;
  }
  state_ = State::kHead;
}

// Follows the markup up to the first `sheetData` start tag below the root,
// passing on what has been scanned.
void SheetDataSplitter::ScanHead() {
  const std::string_view held = held_;
  // The longest opening that tells markup kinds apart: "<![CDATA[".
  constexpr std::size_t kLookahead = 9;
  while (true) {
    const std::size_t open = held.find('<', scan_);
    if (open == std::string_view::npos) {
      scan_ = held.size();
      break;
    }
    scan_ = open;
    if (held.size() - open < kLookahead) break;
    const std::string_view rest = held.substr(open);
    const auto skip_to = [&](std::string_view end, std::size_t from) {
      const std::size_t found = held.find(end, open + from);
      if (found == std::string_view::npos) return false;
      scan_ = found + end.size();
      return true;
    };
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const auto [opening, closing] = MarkupDelimiters(rest);
      if (opening == "<!") {
        // A document type declaration: left to the parser, which refuses it.
        PassRest();
        return;
      }
      if (!skip_to(closing, opening.size())) break;
    } else if (rest.starts_with("</")) {
      if (!skip_to(">", 2)) break;
      if (--depth_ <= 0) {
        // The root ended without rows to cut.
        PassRest();
        return;
      }
    } else {
      // A start tag: its end is the first '>' outside quoted values.
      std::size_t i = open + 1;
      char quote = 0;
      for (; i < held.size(); ++i) {
        const char c = held[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (i == held.size()) break;
      const bool empty_element = held[i - 1] == '/';
      const std::size_t name_end = held.find_first_of(" \t\r\n/>", open + 1);
      const std::string_view name = held.substr(open + 1, name_end - open - 1);
      const std::size_t colon = name.find(':');
      const std::string_view prefix =
          colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
      if (depth_ == 1 && name.substr(prefix.size()) == "sheetData") {
        if (empty_element) {
          PassRest();
          return;
        }
        std::string row_tag = "<";
        row_tag.append(prefix).append("row");
        std::string end_tag = "</";
        end_tag.append(prefix).append("sheetData");
        row_tag_ = std::move(row_tag);
        end_tag_ = std::move(end_tag);
        sink_.Outside(held.substr(0, i + 1));
        held_.erase(0, i + 1);
        scan_ = 0;
        state_ = State::kBody;
        return;
      }
      if (!empty_element) ++depth_;
      scan_ = i + 1;
    }
  }
  sink_.Outside(held.substr(0, scan_));
  held_.erase(0, scan_);
  scan_ = 0;
  // No worksheet writes a token this long before its rows; rather than look
  // through it again each time more bytes arrive, pass the rest on whole.
  if (held_.size() > kMaxHeldHeadBytes) PassRest();
}

// Cuts the held rows into pieces and watches for their end, going from one
// '<' to the next and skipping comments, processing instructions and CDATA
// sections: a row tag or an end tag inside them is none. `scan_` is where
// the bytes are known to stand outside any of them.
void SheetDataSplitter::ScanBody() {
  while (true) {
    const void* found = std::memchr(held_.data() + scan_, '<', held_.size() - scan_);
    if (found == nullptr) {
      scan_ = held_.size();
      return;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - held_.data());
    scan_ = at;
    const std::string_view rest = std::string_view(held_).substr(at);
    // Whether `tag` starts here, followed by a byte that ends its name;
    // none yet while the bytes that tell have not all arrived.
    const auto starts = [&rest](std::string_view tag) -> std::optional<bool> {
      if (rest.size() <= tag.size()) {
        if (tag.starts_with(rest)) return std::nullopt;
        return false;
      }
      return rest.starts_with(tag) && EndsName(rest[tag.size()]);
    };
    if (rest.size() < 2) return;
    // Most tags are those of cells: a start tag matters only where a piece
    // may be cut, an end tag only when it may end the rows.
    const char second = rest[1];
    const bool cut_here = at >= cut_bytes_;
    if ((second != '!' && second != '?' && second != '/' && !cut_here) ||
        (second == '/' && rest.size() > 2 && rest[2] != end_tag_[2])) {
      scan_ = at + 1;
      continue;
    }
    if (second == '!' || second == '?') {
      const std::size_t after = SkipMarkup(at);
      if (after == std::string::npos) return;
      scan_ = after;
      continue;
    }
    const std::optional<bool> end = starts(end_tag_);
    if (!end) return;
    if (*end) {
      if (at > 0) sink_.Rows(held_.substr(0, at));
      sink_.Outside(rest);
      held_.clear();
      state_ = State::kOutside;
      return;
    }
    if (cut_here) {
      const std::optional<bool> row = starts(row_tag_);
      if (!row) return;
      if (*row) {
        // Keep what follows the cut and hand over the piece without
        // copying it.
        std::string after = sink_.SpareBuffer();
        after.reserve(piece_bytes_ + kPieceRoomBytes);
        after.assign(held_, at);
        held_.resize(at);
        sink_.Rows(std::move(held_));
        held_ = std::move(after);
        cut_bytes_ = std::max<std::size_t>(piece_bytes_, 1);
        scan_ = 0;
        markup_checked_ = 0;
        continue;
      }
    }
    scan_ = at + 1;
  }
}

// Where the comment, processing instruction or CDATA section starting at
// `at` ends (anything else starting "<!" ends at the next '>'), or none
// while its end has not arrived. Remembers how far it looked.
std::size_t SheetDataSplitter::SkipMarkup(std::size_t at) {
  const std::string_view rest = std::string_view(held_).substr(at);
  // The longest opening that tells the kinds apart: "<![CDATA[".
  if (rest.size() < 9) return std::string::npos;
  const auto [opening, closing] = MarkupDelimiters(rest);
  const std::size_t from = std::max(at + opening.size(), markup_checked_);
  const std::size_t found = held_.find(closing, from);
  if (found == std::string::npos) {
    markup_checked_ = std::max(from, held_.size() - std::min(held_.size(), closing.size() - 1));
    return std::string::npos;
  }
  markup_checked_ = 0;
  return found + closing.size();
}

void SheetDataSplitter::PassRest() {
  state_ = State::kOutside;
  if (!held_.empty()) sink_.Outside(held_);
  held_.clear();
}

}  // namespace tabloom
