#include "xlsx/reader/header_names.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "table/unicode_text.h"

namespace tabloom::HeaderNames {

// Each name (by its upper-case form) remembers the next counter to try: a
// counter that once gave a taken name never gives a free one later, since
// names are only ever added. So every taken name turns a candidate down at
// most once, and the work stays linear however often one name repeats.
std::vector<std::string> MakeUnique(std::vector<std::string> names, std::size_t* candidates_tried) {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, int> next_counter;
  std::size_t tried = 0;
  for (std::string& name : names) {
    std::string key = ToUpperInvariant(name);
    if (taken.insert(key).second) continue;
    int& counter = next_counter.try_emplace(std::move(key), 2).first->second;
    for (;; ++counter) {
      ++tried;
      std::string candidate = name + "_" + std::to_string(counter);
      if (taken.insert(ToUpperInvariant(candidate)).second) {
        name = std::move(candidate);
        ++counter;
        break;
      }
    }
  }
  if (candidates_tried != nullptr) *candidates_tried = tried;
  return names;
}

}  // namespace tabloom::HeaderNames
