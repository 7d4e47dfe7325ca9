#include "entry_list.h"

#include <cstdio>
#include <string>

#include "cptdrv/frame/entry_table.h"
#include "cptdrv/script/messages.h"

namespace cpt::cptdraw {

void write_entry_list(std::ostream& out) {
    out << "slot entry                bytes result      arguments (name: kind, in the host's order)\n";
    for (int slot = 0; slot < frame::kSlotCount; ++slot) {
        const frame::EntryInfo& e = frame::kEntryTable[size_t(slot)];
        char head[96];
        std::snprintf(head, sizeof head, "%4d %-20.*s %5u %-*.*s", slot, int(e.name.size()), e.name.data(),
                      unsigned(e.arg_bytes), e.args.empty() ? 0 : 11, int(script::result_text(e.result).size()),
                      script::result_text(e.result).data());
        out << head;
        for (size_t i = 0; i < e.args.size(); ++i)
            out << (i ? ", " : " ") << frame::arg_name(e, i) << ": " << script::kind_text(e.args[i]);
        out << '\n';
    }
}

}  // namespace cpt::cptdraw
