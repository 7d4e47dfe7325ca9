// The routine behind each EntryTable slot, bound to its typed entry function
// through an adapter that reads the arguments off the stack.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "cptdrv/driver/driver.h"
#include "cptdrv/platform/far_ptr.h"
#include "cptdrv/platform/memory.h"
#include "cptdrv/platform/registers.h"

namespace cpt::frame {

using RoutineCall = void (*)(driver::Driver&, platform::FarPtr args, platform::Registers&);

template <typename T>
inline constexpr uint8_t kArgBytes = std::is_same_v<T, platform::FarPtr> ? 4 : 2;

// Reads one argument below `cursor`: arguments were pushed first to last, so
// the first lies highest; a far pointer has its offset at the lower address.
template <typename T>
T read_arg(const platform::Memory& m, platform::FarPtr args, uint16_t& cursor) {
    cursor = uint16_t(cursor - kArgBytes<T>);
    if constexpr (std::is_same_v<T, platform::FarPtr>) {
        return platform::FarPtr{m.read16(args + cursor), m.read16(args + uint16_t(cursor + 2))};
    } else {
        static_assert(std::is_same_v<T, uint16_t> || std::is_same_v<T, int16_t>);
        return T(m.read16(args + cursor));
    }
}

// The C++ parameter type an argument kind of the EntryTable arrives as.
template <typename T>
constexpr bool kind_fits(char kind) {
    if constexpr (std::is_same_v<T, platform::FarPtr>) return kind != 'u' && kind != 's';
    else if constexpr (std::is_same_v<T, int16_t>) return kind == 's';
    else return kind == 'u';
}

template <auto Fn>
struct EntryAdapter;

template <typename R, typename... A, R (*Fn)(driver::Driver&, A...)>
struct EntryAdapter<Fn> {
    static constexpr uint8_t arg_bytes = (uint8_t(0) + ... + kArgBytes<A>);

    static constexpr bool fits(std::string_view kinds) {
        if (kinds.size() != sizeof...(A)) return false;
        size_t i = 0;
        return (... && kind_fits<A>(kinds[i++]));
    }

    // args: SS:SP+4, the lowest argument byte.
    static void call(driver::Driver& d, [[maybe_unused]] platform::FarPtr args,
                     [[maybe_unused]] platform::Registers& regs) {
        [[maybe_unused]] uint16_t cursor = arg_bytes;
        const platform::Memory& m = d.platform.memory();
        // Braced initialisation reads the arguments first to last.
        std::tuple<A...> values{read_arg<A>(m, args, cursor)...};
        if constexpr (std::is_void_v<R>) {
            std::apply([&d](A... a) { Fn(d, a...); }, values);
        } else {
            R result = std::apply([&d](A... a) { return Fn(d, a...); }, values);
            if constexpr (std::is_same_v<R, platform::FarPtr>) {
                regs.ax = result.offset;
                regs.dx = result.segment;
            } else if constexpr (std::is_same_v<R, uint8_t>) {
                regs.set_al(result);
            } else {
                static_assert(std::is_same_v<R, uint16_t>);
                regs.ax = result;
            }
        }
    }
};

struct RoutineBinding {
    std::string_view name;  // the entry's name in the EntryTable
    RoutineCall call;
    uint8_t arg_bytes;
    // Whether the parameter types agree with a kinds string of the EntryTable.
    bool (*fits)(std::string_view kinds);
};

// Indexed by slot; slot 48 repeats slot 46.
const RoutineBinding& routine_for_slot(int slot);
const RoutineBinding& load_routine();

}  // namespace cpt::frame
