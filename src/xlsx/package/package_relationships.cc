/*
 * Reads the relationships of a package part from its `.rels` entry and turns relationship targets
 * into package part names. `Read` looks up the entry named by `RelationshipsPartName`, streams its
 * chunks into an `XmlStreamParser`, and lets a handler collect one `Relationship` per element.
 * `ResolveTarget` cuts off any fragment or query, refuses URI schemes, percent-decodes, and walks
 * the segments from the source part's folder, refusing any climb above the root.
 */
#include "xlsx/package/package_relationships.h"

#include <optional>

#include "table/errors.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"

namespace tabloom::PackageRelationships {
namespace {

class RelationshipsHandler : public XmlHandler {
 public:
  RelationshipsHandler(const std::string& part_name, std::vector<Relationship>& out)
      : part_name_(part_name), out_(out) {}

  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    // `depth_` counts open elements, so depth 2 is a direct child of the root; `Relationship`
    // elements nested deeper or in another namespace are skipped, but still counted by
    // `EndElement`.
    if (depth_ != 2 || name.local != "Relationship" ||
        !SpreadsheetMl::IsPackageRelationshipsNamespace(name.uri)) {
      return;
    }
    // The limit is checked before the push, so exactly `kMaxRelationships` entries are accepted
    // and the next one throws.
    if (out_.size() >= kMaxRelationships) {
      throw InvalidOperationError("The part '" + part_name_ + "' holds more than " +
                                  std::to_string(kMaxRelationships) + " relationships.");
    }
    Relationship relationship;
    // A missing `Id`, `Type` or `Target` becomes an empty string rather than an error, so callers
    // see empty fields, not a failure.
    relationship.id = std::string(attributes.Get("Id").value_or(""));
    relationship.type = std::string(attributes.Get("Type").value_or(""));
    relationship.target = std::string(attributes.Get("Target").value_or(""));
    // Only the exact value "External" counts; an absent attribute gives `nullopt`, which compares
    // unequal, so the target stays internal.
    relationship.external =
        attributes.Get("TargetMode") == std::optional<std::string_view>("External");
    out_.push_back(std::move(relationship));
  }
  void EndElement() override { --depth_; }
  void Text(std::string_view) override {}

 private:
  // Both are held by reference: the handler must not outlive the name and the vector given to it,
  // which `Read` keeps on its stack for the whole parse.
  const std::string& part_name_;
  std::vector<Relationship>& out_;
  int depth_ = 0;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // `i + 2 < text.size()` demands two characters after the '%'; a '%' near the end or before
    // non-hex characters is copied as is, so "50%" stays "50%".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      // Only literal backslashes become '/'; an escaped "%5C" decodes to a backslash and stays
      // one, while "%2F" becomes '/' and later splits segments.
      out.push_back(text[i] == '\\' ? '/' : text[i]);
    }
  }
  return out;
}

}  // namespace

std::string RelationshipsPartName(std::string_view source_part) {
  // Without a slash the folder is empty, so "workbook.xml" gives "_rels/workbook.xml.rels".
  const std::size_t slash = source_part.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : source_part.substr(0, slash + 1);
  const std::string_view file =
      slash == std::string_view::npos ? source_part : source_part.substr(slash + 1);
  return std::string(folder) + "_rels/" + std::string(file) + ".rels";
}

std::vector<Relationship> Read(ZipArchive& archive, std::string_view source_part) {
  std::vector<Relationship> relationships;
  // The name `FindEntry` returns, not the one built here, is what gets streamed and shown in the
  // handler's error message.
  const std::optional<std::string> entry = archive.FindEntry(RelationshipsPartName(source_part));
  if (!entry) return relationships;
  RelationshipsHandler handler(*entry, relationships);
  XmlStreamParser parser(*entry, handler);
  archive.StreamEntry(*entry, [&parser](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
  return relationships;
}

std::string ResolveTarget(std::string_view source_part, std::string_view target) {
  // Built on demand so that the scheme check, the ".." climb and the empty result all throw the
  // same message.
  const auto outside = [&target]() {
    return InvalidOperationError("The relationship target '" + std::string(target) +
                                 "' points outside the package.");
  };
  // Drop a fragment or query; part names carry neither.
  std::string_view path = target.substr(0, target.find_first_of("#?"));
  const std::size_t colon = path.find(':');
  if (colon != std::string_view::npos &&
      path.substr(0, colon).find('/') == std::string_view::npos) {
    throw outside();
  }
  // Decoding comes after the scheme check, so an escaped colon such as "http%3A//x" is not refused
  // as a scheme and resolves as a path.
  const std::string decoded = PercentDecode(path);
  // "#only-a-fragment" is empty here once the fragment is cut off.
  if (decoded.empty() || decoded.ends_with('/')) {
    throw InvalidOperationError("The relationship target '" + std::string(target) +
                                "' does not name a part of the package.");
  }
  std::vector<std::string> segments;
  // A relative target starts from the source's folder, e.g. {"xl"} for "xl/workbook.xml"; a source
  // without a slash, such as the package itself, starts at the root, as does an absolute target.
  if (!decoded.starts_with('/')) {
    const std::size_t slash = source_part.rfind('/');
    if (slash != std::string_view::npos) {
      std::string_view folder = source_part.substr(0, slash);
      while (!folder.empty()) {
        const std::size_t next = folder.find('/');
        segments.emplace_back(folder.substr(0, next));
        folder = next == std::string_view::npos ? std::string_view() : folder.substr(next + 1);
      }
    }
  }
  std::string_view rest = decoded;
  while (!rest.empty()) {
    const std::size_t next = rest.find('/');
    const std::string_view segment = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    // Dropping empty segments removes the leading '/' of an absolute target and any "//".
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // From "xl/workbook.xml", "../../x.xml" pops "xl" and then throws on the second "..".
      if (segments.empty()) throw outside();
      segments.pop_back();
      continue;
    }
    segments.emplace_back(segment);
  }
  // Reached when every segment cancels or is dropped, e.g. "." or "xl/.." resolved from the
  // package root.
  if (segments.empty()) throw outside();
  // Segments join with '/' and no leading slash, matching how part names are written.
  std::string part;
  for (const std::string& segment : segments) {
    if (!part.empty()) part.push_back('/');
    part += segment;
  }
  return part;
}

}  // namespace tabloom::PackageRelationships
