// Unique header names: repeated headers of a sample sheet are renamed so
// that every column can be told apart by its header.
#ifndef TABLOOM_XLSX_HEADER_NAMES_H_
#define TABLOOM_XLSX_HEADER_NAMES_H_

#include <cstddef>
#include <string>
#include <vector>

namespace tabloom::HeaderNames {

/// `names` made unique without regard to case, in order: a name not yet
/// taken stays; a taken one becomes the name with "_" and the smallest
/// number from 2 upwards that gives a name not yet taken. So Name, name,
/// NAME_2, Email become Name, name_2, NAME_2_2, Email. When
/// `candidates_tried` is not null it receives the number of renamed
/// candidates looked at, which stays below twice the number of names.
/// Never throws but for lack of memory.
std::vector<std::string> MakeUnique(std::vector<std::string> names,
                                    std::size_t* candidates_tried = nullptr);

}  // namespace tabloom::HeaderNames

#endif  // TABLOOM_XLSX_HEADER_NAMES_H_
