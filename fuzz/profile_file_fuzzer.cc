// Fuzz target for the profile loader: any bytes must either load as profiles
// or fail with a `tabloom::Error`. Profiles that load must save to a text
// that loads again to the same text, so that a user's edit survives a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "profiling/profile_file.h"
#include "table/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tabloom::ProfileFile::SavedProfiles loaded;
  try {
    loaded = tabloom::ProfileFile::FromJson(text, "fuzz.json");
  } catch (const tabloom::Error&) {
    return 0;
  }
  const std::string saved = tabloom::ProfileFile::ToJson(loaded.sheet_name, loaded.profiles);
  const tabloom::ProfileFile::SavedProfiles reloaded =
      tabloom::ProfileFile::FromJson(saved, "saved.json");
  if (tabloom::ProfileFile::ToJson(reloaded.sheet_name, reloaded.profiles) != saved) std::abort();
  return 0;
}
