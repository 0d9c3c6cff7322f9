// The load report (see LoadReport.h). Each module's loader holds one
// settings reader open from its first read to its last step, so the journal
// entries between a reader's opening and closing are that module's; the
// modules whose filter admits them open their readers in start-up order.
#include "LoadReport.h"

#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "Boot.h"
#include "Catalogue.h"
#include "Device.h"
#include "Journal.h"
#include "ProcessFilter.h"
#include "Values.h"

namespace sim {

using namespace rt;
using nlohmann::json;

namespace {

using Kind = JournalEntry::Kind;

// Points into the journal instead of copying it. The entries must stay where they are while a
// segment is in use, and their addresses later serve as keys that tie a hook to its module.
struct Segment {
    std::vector<const JournalEntry*> entries;
};

// Cuts the journal at each reader opening. Entries before the first opening, or between a closing
// and the next opening, belong to no segment. A reader that logs nothing still yields an empty
// segment, which matters because loadReport pairs segments with modules by position.
std::vector<Segment> readerSegments() {
    std::vector<Segment> segments;
    bool open = false;
    for (const JournalEntry& e : rt::journalEntries()) {
        if (e.kind == Kind::readerOpened) {
            segments.emplace_back();
            open = true;
        } else if (e.kind == Kind::readerClosed) {
            open = false;
        } else if (open) {
            // open becomes true only right after a segment is added, so back() has an element
            // here.
            segments.back().entries.push_back(&e);
        }
    }
    return segments;
}

// A value as module state keeps it: integers in 32 bits, floats in single precision.
json stateValue(const core::KeySpec* spec, rt::id value) {
    if (!value) return nullptr;
    if (ns::isNumber(value)) {
        auto* n = static_cast<ns::NSNumber*>(value);
        // Without a spec the switch takes the default branch, where a number keeps its own kind.
        // That also keeps a null spec away from the integer case, which reads spec->defaultValue.
        switch (spec ? spec->type : core::KeyType::doubleFloat) {
            case core::KeyType::boolean: return rt::send<bool>(value, "boolValue"_sel);
            case core::KeyType::integer:
                // std::get throws if the variant holds another type, so an integer key in the
                // catalogue must have a long as its default.
                return core::integerState(rt::send<long>(value, "integerValue"_sel), std::get<long>(spec->defaultValue));
            // The float is widened again for JSON, so a stored 0.1 appears as 0.10000000149011612,
            // the value single precision really holds.
            case core::KeyType::floating: return rt::send<float>(value, "floatValue"_sel);
            default:
                if (n->kind == ns::NSNumber::Kind::boolean) return n->integer != 0;
                if (n->kind == ns::NSNumber::Kind::integer) return n->integer;
                return n->real;
        }
    }
    if (ns::isString(value)) return ns::stringValue(value);
    if (ns::isArray(value)) {
        json list = json::array();
        // List items have no spec of their own, so numbers inside an array are not narrowed.
        for (const auto& item : static_cast<ns::NSArray*>(value)->items) list.push_back(stateValue(nullptr, item));
        return list;
    }
    return ns::describe(value);
}

// A null segment means the module did not load, and only then is a reason filled in. The other
// members exist in both cases, so loadReportText can index them without asking whether they are
// there.
json moduleEntry(const std::string& code, const Segment* segment, const std::string& reason) {
    json module{{"code", code}, {"loaded", segment != nullptr}, {"reason", nullptr}, {"enabled", nullptr},
                {"settings", json::object()}, {"hooks", json::array()}, {"additions", json::array()}};
    if (!segment) {
        module["reason"] = reason;
        return module;
    }
    for (const JournalEntry* e : segment->entries) {
        switch (e->kind) {
            case Kind::settingRead:
                // The master switch is kept out of settings. A key read several times leaves its
                // last value, and enabled stays null if the switch was not read.
                if (e->name == ARD_MASTER_SWITCH) module["enabled"] = stateValue(nullptr, e->value);
                else module["settings"][e->name] = stateValue(core::keySpec(e->name), e->value);
                break;
            case Kind::hook:
                // A hook that was not installed is listed here too, with installed false;
                // hookedMethods leaves such entries out.
                module["hooks"].push_back({{"class", e->className}, {"method", e->name},
                                           {"classMethod", e->classMethod}, {"installed", e->done}});
                break;
            case Kind::method:
                module["additions"].push_back({{"kind", "method"}, {"class", e->className}, {"name", e->name},
                                               {"types", e->note}, {"added", e->done}});
                break;
            case Kind::property:
                module["additions"].push_back({{"kind", "property"}, {"class", e->className}, {"name", e->name},
                                               {"attributes", e->note}, {"added", e->done}});
                break;
            case Kind::classPair:
                // For a new class the entry's name is the class itself and className its
                // superclass. There is no name member, which is why loadReportText checks for one
                // before printing it.
                module["additions"].push_back({{"kind", "class"}, {"class", e->name}, {"superclass", e->className}});
                break;
            default:
                break;
        }
    }
    return module;
}

// Takes the first record for the tweak's library, as tweakLoaded does, so both speak of the same
// one. No record at all means the library was not found among those considered at boot.
std::string notInjectedReason() {
    for (const InjectionRecord& r : injectionRecords())
        if (r.library.ends_with("/ardent4.dylib")) return "tweak not loaded: " + r.why;
    return "tweak not installed";
}

bool tweakLoaded() {
    for (const InjectionRecord& r : injectionRecords())
        if (r.library.ends_with("/ardent4.dylib")) return r.loaded;
    return false;
}

// Each file the process found but could not read, once (by whichever of its
// device paths was read first), with why.
json unreadableFiles() {
    json files = json::array();
    std::set<std::string> seen;
    for (const JournalEntry& e : rt::journalEntries()) {
        if (e.kind != Kind::fileUnreadable) continue;
        // Two device paths can lead to one host file, so the host path is the key for spotting
        // repeats. A path with no host counterpart stands for itself.
        std::optional<std::filesystem::path> host = device::hostPath(e.name);
        if (seen.insert(host ? host->string() : e.name).second) files.push_back({{"path", e.name}, {"why", e.note}});
    }
    return files;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string comes back.
std::string fileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Every method hooked in the process, in the order first hooked, with each
// hook on it in the order installed (so the last one listed runs first): the
// library whose load placed it, and the tweak's module that did.
json hookedMethods(const std::map<const JournalEntry*, std::string>& moduleOf) {
    json methods = json::array();
    std::map<std::tuple<std::string, std::string, bool>, size_t> index;
    for (const JournalEntry& e : rt::journalEntries()) {
        if (e.kind != Kind::hook || !e.done) continue;
        // methods.size() is the position a new method is about to take. When the key is already
        // known, emplace changes nothing and returns the old position, so a later hook joins the
        // existing entry. The classMethod flag in the key keeps +[A b] apart from -[A b].
        auto [at, added] = index.emplace(std::tuple(e.className, e.name, e.classMethod), methods.size());
        if (added)
            methods.push_back({{"class", e.className}, {"method", e.name}, {"classMethod", e.classMethod},
                               {"hooks", json::array()}, {"severalLibraries", false}});
        // Taken after the push_back, which may move the array's elements and would leave an
        // earlier reference dangling.
        json& method = methods[at->second];
        // The lookup is by address, so journalEntries must hand out the same stored entries here
        // as it did to readerSegments.
        auto module = moduleOf.find(&e);
        method["hooks"].push_back({{"library", e.image.empty() ? json(nullptr) : json(e.image)},
                                   {"module", module == moduleOf.end() ? json(nullptr) : json(module->second)}});
        std::set<std::string> libraries;
        // Hooks placed outside any load count together as one library with an empty name, so one
        // of them beside a hook from a named library already makes severalLibraries true. The set
        // is rebuilt after every hook, so the last pass covers them all.
        for (const json& h : method["hooks"]) libraries.insert(h["library"].is_string() ? h["library"].get<std::string>() : "");
        method["severalLibraries"] = libraries.size() > 1;
    }
    return methods;
}

std::string hookedMethodText(const json& method) {
    std::string text = "  " + std::string(method["classMethod"] == true ? "+[" : "-[") + method["class"].get<std::string>() +
                       " " + method["method"].get<std::string>() + "]:";
    std::string separator = " ";
    for (const json& h : method["hooks"]) {
        text += separator + (h["library"].is_string() ? fileName(h["library"].get<std::string>()) : "(outside a load)");
        if (h["module"].is_string()) text += " " + h["module"].get<std::string>();
        separator = ", ";
    }
    return text + (method["severalLibraries"] == true ? "  <- hooked by more than one library" : "") + "\n";
}

}  // namespace

// Pairs modules with reader segments purely by order. With modules A, B and C where B is refused,
// the first segment goes to A and the second to C. The filters are evaluated afresh here, so they
// must decide as they did when the tweak loaded, or later modules would be shown with another's
// entries.
json loadReport() {
    rt::AutoreleasePool pool;
    const device::ProcessIdentity& who = device::process();
    json report{{"process", {{"name", who.name}, {"path", who.arguments.empty() ? "" : who.arguments.front()},
                             {"arguments", who.arguments}}}};
    std::vector<Segment> segments = readerSegments();
    size_t next = 0;
    bool injected = tweakLoaded();
    report["modules"] = json::array();
    std::map<const JournalEntry*, std::string> moduleOf;
    for (const char* code : core::moduleCodes()) {
        auto filter = core::isHomeScreenOnly(code) ? core::FilterKind::homeScreenOnly : core::FilterKind::processFilter;
        core::FilterDecision decision = core::evaluateFilter(filter);
        // next moves on only when a segment is really handed out; a refused module uses none up.
        // The bounds test covers a journal with fewer readers than admitted modules.
        const Segment* segment = injected && decision.loads && next < segments.size() ? &segments[next++] : nullptr;
        std::string reason = !injected ? notInjectedReason() : decision.refusedBy;
        report["modules"].push_back(moduleEntry(code, segment, reason));
        // The conditional copies the list, but the copy holds the same entry pointers, so they
        // still work as keys for hookedMethods.
        for (const JournalEntry* e : segment ? segment->entries : std::vector<const JournalEntry*>{}) moduleOf[e] = code;
    }
    // Has to follow the loop above, which fills moduleOf; before it, every hook would appear
    // without a module.
    report["hookedMethods"] = hookedMethods(moduleOf);
    report["unreadable"] = unreadableFiles();
    rt::Class specifiers = rt::lookUpClass("ARDSpecifiers");
    report["specifiers"] = specifiers && !rt::liveInstances(specifiers).empty();
    report["libraries"] = json::array();
    for (const InjectionRecord& r : injectionRecords())
        report["libraries"].push_back({{"library", r.library}, {"loaded", r.loaded}, {"why", r.why}});
    report["safeMode"] = bootSafeMode() ? json(*bootSafeMode()) : json(nullptr);
    return report;
}

std::string loadReportJson(const json& report, int indent) {
    // With the library's default handler, dump throws on text that is not UTF-8. An indent of -1
    // puts everything on one line.
    return report.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Works from the JSON alone and expects the shape loadReport builds: get throws when a member has
// another type, so nullable members such as safeMode and a hook's library are tested with
// is_string first.
std::string loadReportText(const json& report) {
    std::ostringstream out;
    const json& process = report["process"];
    out << "process " << process["name"].get<std::string>() << "  " << process["path"].get<std::string>() << "\n";
    out << "arguments " << loadReportJson(process["arguments"]) << "\n";
    if (report["safeMode"].is_string())
        out << "safe mode: " << report["safeMode"].get<std::string>() << "; nothing injected\n";
    for (const json& l : report["libraries"])
        out << "library " << l["library"].get<std::string>() << ": " << (l["loaded"] == true ? "loaded, " : "not loaded, ")
            << l["why"].get<std::string>() << "\n";
    for (const json& file : report["unreadable"])
        out << "unreadable " << file["path"].get<std::string>() << ": " << file["why"].get<std::string>() << "\n";
    for (const json& m : report["modules"]) {
        out << "\n" << m["code"].get<std::string>() << ": ";
        if (!m["loaded"].get<bool>()) {
            out << "not loaded (" << m["reason"].get<std::string>() << ")\n";
            continue;
        }
        out << "loaded, " << (m["enabled"] == true ? "enabled" : "master switch off") << "\n";
        for (auto& [key, value] : m["settings"].items()) out << "  " << key << " = " << loadReportJson(value) << "\n";
        for (const json& h : m["hooks"])
            out << "  hook " << (h["classMethod"] == true ? "+[" : "-[") << h["class"].get<std::string>() << " "
                << h["method"].get<std::string>() << "] " << (h["installed"] == true ? "installed" : "slot empty") << "\n";
        for (const json& a : m["additions"])
            out << "  adds " << a["kind"].get<std::string>() << " " << a["class"].get<std::string>()
                << (a.contains("name") ? " " + a["name"].get<std::string>() : "") << "\n";
        if (m["hooks"].empty() && m["additions"].empty()) out << "  no hooks or additions\n";
    }
    out << "\nshared ARDSpecifiers: " << (report["specifiers"] == true ? "yes" : "no") << "\n";
    if (!report["hookedMethods"].empty()) {
        out << "\nmethods hooked (each hook in the order placed; the last runs first):\n";
        for (const json& method : report["hookedMethods"]) out << hookedMethodText(method);
    }
    return out.str();
}

}  // namespace sim
