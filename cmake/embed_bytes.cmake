# cmake -DINPUT=FILE -DOUTPUT=FILE.cpp -DNAMESPACE=ns -DFUNCTION=name -P embed_bytes.cmake
# writes a C++ source whose function ns::name() returns FILE's bytes.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR count "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Written by the build from ${INPUT}.
#include <cstdint>
#include <span>

namespace ${NAMESPACE} {

namespace {
constexpr uint8_t kBytes[${count}] = {
    ${bytes}
};
}  // namespace

std::span<const uint8_t> ${FUNCTION}() { return kBytes; }

}  // namespace ${NAMESPACE}
")
