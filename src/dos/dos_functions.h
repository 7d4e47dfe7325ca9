// The int 21h functions this DOS provides, by the number a program puts in AH.
#pragma once

#include <cstdint>

namespace cpt::dos {

enum DosFunction : uint8_t {
    kTerminate = 0x00,
    kConsoleInputEcho = 0x01,
    kDisplayOutput = 0x02,
    kDirectConsole = 0x06,
    kDirectInput = 0x07,
    kConsoleInput = 0x08,
    kPrintString = 0x09,
    kBufferedInput = 0x0A,
    kInputStatus = 0x0B,
    kFlushAndInput = 0x0C,
    kResetDisk = 0x0D,
    kSelectDrive = 0x0E,
    kCurrentDrive = 0x19,
    kSetDta = 0x1A,
    kSetVector = 0x25,
    kParseFileName = 0x29,
    kGetDate = 0x2A,
    kSetDate = 0x2B,
    kGetTime = 0x2C,
    kSetTime = 0x2D,
    kSetVerify = 0x2E,
    kGetDta = 0x2F,
    kVersion = 0x30,
    kBreakState = 0x33,
    kGetVector = 0x35,
    kFreeSpace = 0x36,
    kSwitchChar = 0x37,
    kCountryInfo = 0x38,
    kMakeFolder = 0x39,
    kRemoveFolder = 0x3A,
    kChangeFolder = 0x3B,
    kCreateFile = 0x3C,
    kOpenFile = 0x3D,
    kCloseFile = 0x3E,
    kReadFile = 0x3F,
    kWriteFile = 0x40,
    kDeleteFile = 0x41,
    kSeekFile = 0x42,
    kFileAttributes = 0x43,
    kIoctl = 0x44,
    kDuplicateHandle = 0x45,
    kForceDuplicate = 0x46,
    kCurrentFolder = 0x47,
    kAllocate = 0x48,
    kFree = 0x49,
    kResize = 0x4A,
    kExec = 0x4B,
    kExit = 0x4C,
    kReturnCode = 0x4D,
    kFindFirst = 0x4E,
    kFindNext = 0x4F,
    kSetPsp = 0x50,
    kGetPsp = 0x51,
    kListOfLists = 0x52,
    kVerifyState = 0x54,
    kRename = 0x56,
    kFileStamp = 0x57,
    kAllocationStrategy = 0x58,
    kExtendedError = 0x59,
    kCreateNewFile = 0x5B,
    kPspAddress = 0x62,
    kCommitFile = 0x68,
};

// 4Bh's forms here: load and execute a program, load an overlay.
inline constexpr uint8_t kExecLoadAndRun = 0x00;
inline constexpr uint8_t kExecLoadOverlay = 0x03;

// 44h's forms.
enum IoctlFunction : uint8_t {
    kIoctlGetInfo = 0x00,
    kIoctlSetInfo = 0x01,
    kIoctlInputStatus = 0x06,
    kIoctlOutputStatus = 0x07,
    kIoctlRemovable = 0x08,
    kIoctlRemote = 0x09,
    kIoctlHandleRemote = 0x0A,
    kIoctlDriveMap = 0x0E,
};

}  // namespace cpt::dos
