// The fixed numbers of the ZIP format that the writer emits and the tests'
// independent walker checks: record signatures, the Zip64 extra field's id,
// the general-purpose flag and methods used, and the field limits.
#ifndef TABLOOM_XLSX_PACKAGE_ZIP_FORMAT_H_
#define TABLOOM_XLSX_PACKAGE_ZIP_FORMAT_H_

#include <cstdint>

namespace tabloom::ZipFormat {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;

inline constexpr std::uint16_t kVersionClassic = 20;  // deflate
inline constexpr std::uint16_t kVersionZip64 = 45;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;

/// The largest values of the classic 32-bit and 16-bit fields; a field at
/// its largest value defers to the Zip64 records.
inline constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
inline constexpr std::uint64_t kMax16 = 0xFFFF;

}  // namespace tabloom::ZipFormat

#endif  // TABLOOM_XLSX_PACKAGE_ZIP_FORMAT_H_
