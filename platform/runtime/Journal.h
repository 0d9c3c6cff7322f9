// The process journal: what was done to the runtime at load time, in order.
// The hooking facility, the run-time additions, the settings reader and the
// injector write it; the simulator's inspector reads it to show what a tweak
// hooked, added and read, and which files it could not read. Each entry
// names the library whose load wrote it, so two libraries' hooks on one
// method can be told apart. It is checking, never behaviour a product needs.
#pragma once

#include <string>
#include <vector>

#include "Ref.h"

namespace rt {

struct JournalEntry {
    enum class Kind {
        imageLoaded,   // name: the library's device path
        hook,          // className, name (selector), classMethod, done
        method,        // an added method: className, name, note (types)
        property,      // an added property: className, name, note (attributes)
        classPair,     // a class made at run time: name, className (superclass)
        readerOpened,  // name: the settings domain
        settingRead,   // name: key, note: read type, value: what the read gave
        readerClosed,
        fileUnreadable,  // a file that is there but cannot be read: name: its device path, note: why
    };
    explicit JournalEntry(Kind k) : kind(k) {}

    Kind kind;
    std::string className;
    std::string name;
    bool classMethod = false;
    bool done = false;
    std::string note;
    Ref<> value;
    std::string image;  // the device path of the library loading when it was written; "" outside a load
};

// Keeps the first 65,536 entries of a process; later ones are dropped.
void journal(JournalEntry entry);
const std::vector<JournalEntry>& journalEntries();

// The injector names the library it is loading, and "" once the load returns.
void setLoadingImage(std::string image);

}  // namespace rt
