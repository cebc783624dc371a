// The relationships of a package part (its `.rels` part), and how their
// targets resolve to part names inside the package.
#ifndef TABLOOM_XLSX_PACKAGE_RELATIONSHIPS_H_
#define TABLOOM_XLSX_PACKAGE_RELATIONSHIPS_H_

#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package/zip_archive.h"

namespace tabloom {

struct Relationship {
  std::string id;
  std::string type;
  /// The target as written (a URI reference).
  std::string target;
  /// True for `TargetMode="External"`: the target lies outside the package.
  bool external = false;
};

namespace PackageRelationships {

/// Most relationships one `.rels` part may hold.
inline constexpr std::size_t kMaxRelationships = 65536;

/// The name of the `.rels` part of `source_part` ("xl/workbook.xml" gives
/// "xl/_rels/workbook.xml.rels"; the empty name, the package itself, gives
/// "_rels/.rels"). Part names carry no leading "/".
std::string RelationshipsPartName(std::string_view source_part);

/// The relationships whose source is `source_part`, in document order; none
/// when the package has no `.rels` part for it. Throws
/// `InvalidOperationError` when the part cannot be read or parsed, or holds
/// more than `kMaxRelationships`.
std::vector<Relationship> Read(ZipArchive& archive, std::string_view source_part);

/// The part name that `target` names, relative to the folder of
/// `source_part` or, when it starts with "/", to the package root; "." and
/// ".." segments are applied and %-escapes decoded. Throws
/// `InvalidOperationError` when the target is an absolute URI or climbs
/// above the package root, or names a folder rather than a part.
std::string ResolveTarget(std::string_view source_part, std::string_view target);

}  // namespace PackageRelationships
}  // namespace tabloom

#endif  // TABLOOM_XLSX_PACKAGE_RELATIONSHIPS_H_
