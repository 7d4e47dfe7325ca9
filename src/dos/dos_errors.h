// The error codes DOS's handle and folder services answer with (in AX, carry set).
#pragma once

#include <cstdint>

namespace cpt::dos {

inline constexpr uint16_t kDosErrorInvalidFunction = 0x01;
inline constexpr uint16_t kDosErrorFileNotFound = 0x02;
inline constexpr uint16_t kDosErrorPathNotFound = 0x03;
inline constexpr uint16_t kDosErrorTooManyOpenFiles = 0x04;
inline constexpr uint16_t kDosErrorAccessDenied = 0x05;
inline constexpr uint16_t kDosErrorInvalidHandle = 0x06;
inline constexpr uint16_t kDosErrorNotEnoughMemory = 0x08;
inline constexpr uint16_t kDosErrorBadEnvironment = 0x0A;
inline constexpr uint16_t kDosErrorBadFormat = 0x0B;
inline constexpr uint16_t kDosErrorInvalidAccess = 0x0C;
inline constexpr uint16_t kDosErrorInvalidData = 0x0D;
inline constexpr uint16_t kDosErrorInvalidDrive = 0x0F;
inline constexpr uint16_t kDosErrorRemoveCurrentFolder = 0x10;
inline constexpr uint16_t kDosErrorNotSameDevice = 0x11;
inline constexpr uint16_t kDosErrorNoMoreFiles = 0x12;
inline constexpr uint16_t kDosErrorSeek = 0x19;
inline constexpr uint16_t kDosErrorFileExists = 0x50;

// What a service gives back: a value (a handle, a count, a position) or an error.
struct DosResult {
    uint16_t error = 0;
    uint32_t value = 0;

    bool ok() const { return error == 0; }
    static DosResult fail(uint16_t error) { return {error, 0}; }
    static DosResult of(uint32_t value) { return {0, value}; }
};

}  // namespace cpt::dos
