// What each entry does, for people: one description a slot, its arguments'
// meanings in the EntryTable's order and its result. `cptdraw --entries NAME`
// prints one, and docs/script.md is written from all of them (cptdraw
// --reference), so the script language has one source: the EntryTable for the
// names, kinds and sizes, this table for their meaning.
#pragma once

#include <array>
#include <ostream>
#include <string_view>

#include "cptdrv/frame/entry_table.h"

namespace cpt::script {

struct EntryDoc {
    std::string_view name;
    std::string_view does;       // a sentence or a few
    std::string_view arguments;  // "name: meaning" a line, one per argument, in the host's order
    std::string_view result;     // what the entry returns or writes back; empty for nothing
};

extern const std::array<EntryDoc, frame::kSlotCount> kEntryDocs;

// The section of one entry, as docs/script.md holds it.
void write_entry_doc(std::ostream& out, int slot);
// All of docs/script.md.
void write_reference(std::ostream& out);

}  // namespace cpt::script
