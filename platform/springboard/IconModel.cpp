// SBIconModel: one icon per installed app, and the root folder filled from the
// icon state the store loads. Pages are filled in the state's order; a page
// that has no free slot left opens a new one, and apps the state does not
// name are placed after the last icon, as a newly installed app would be.
#include <unordered_set>

#include "Foundation.h"
#include "IconModel.h"
#include "SpringBoard.h"
#include "UIImage.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// The caller owns what this returns, so each use below wraps the init result in autorelease.
id alloc(const char* cls) { return send<id>(lookUpClass(cls), "alloc"_sel); }

// ---- filling the root folder ---------------------------------------------------------

struct Filler {
    SBIconModel* model;
    // Holds the icons a list has accepted during this import, as unowned pointers. Folder icons
    // are entered here as well as app icons.
    std::unordered_set<id> placed;
    unsigned int folderGrid;

    bool isPlaced(id icon) const { return placed.contains(icon); }

    // Gives nothing for an app that is not installed, for an entry that is not a string, and for
    // an icon already placed, so an identifier repeated after its icon was placed keeps the first
    // place.
    id leafIcon(id bundleIdentifier) {
        id icon = send<id>(model, "applicationIconForBundleIdentifier:"_sel, bundleIdentifier);
        return icon && !isPlaced(icon) ? icon : nullptr;
    }

    // Adds to the folder's last list, opening a new list when that one is full.
    bool addTo(id folder, id icon, bool inserting) {
        // Only the last list is considered, so gaps on earlier pages stay as they are.
        id list = send<id>(send<id>(folder, "lists"_sel), "lastObject"_sel);
        if (!list || send<unsigned long>(list, "numberOfFreeSlots"_sel) == 0) list = send<id>(folder, "addEmptyList"_sel);
        // Icons the state names go in with asDirty false, since loading a state is not a change to
        // save. The inserting path appends too, because its index is the list's current icon
        // count.
        id added = inserting ? send<id>(list, "insertIcon:atIndex:options:"_sel, icon,
                                        send<unsigned long>(list, "numberOfIcons"_sel), 0ul)
                             : send<id>(list, "addIcon:asDirty:"_sel, icon, false);
        // An icon the list refuses stays unmarked, so the last pass of importIconState still sees
        // an app icon as unplaced.
        if (added) placed.insert(icon);
        return added;
    }

    // Builds the folder's contents through leafIcon alone, so a folder nested inside a folder is
    // skipped.
    id folderIcon(id entry) {
        id folder = autorelease(send<id>(alloc("SBFolder"), "initWithDisplayName:listGridSize:"_sel,
                                         ns::objectForKey(entry, "displayName"), folderGrid));
        id lists = ns::objectForKey(entry, "iconLists");
        for (unsigned long l = 0; l < ns::count(lists); ++l) {
            id ids = ns::objectAt(lists, l);
            // Opening a list for each list of the entry keeps its divisions: [a, b] and [c] become
            // two lists, although c might have fitted in the first.
            send<id>(folder, "addEmptyList"_sel);
            for (unsigned long i = 0; i < ns::count(ids); ++i)
                if (id icon = leafIcon(ns::objectAt(ids, i))) addTo(folder, icon, false);
        }
        // A folder whose apps are all missing or already placed elsewhere gets no icon, so no
        // empty folder appears.
        if (ns::count(send<id>(folder, "icons"_sel)) == 0) return nullptr;
        return autorelease(send<id>(alloc("SBFolderIcon"), "initWithFolder:"_sel, folder));
    }

    // A string names an app, and a dictionary with an "iconLists" array is a folder. An entry of
    // another shape is skipped without leaving a gap.
    id iconFor(id entry) {
        if (ns::isString(entry)) return leafIcon(entry);
        if (ns::isDictionary(entry) && ns::isArray(ns::objectForKey(entry, "iconLists"))) return folderIcon(entry);
        return nullptr;
    }
};

// Of three pages whose second holds no icons, two remain. If none remain, one empty page is added,
// so the root folder has a page even without apps.
void dropEmptyLists(SBRootFolder* root) {
    std::erase_if(root->lists, [](const Ref<SBIconListModel>& list) { return list->icons.empty(); });
    if (root->lists.empty()) send<id>(root, "addEmptyList"_sel);
}

// ---- exporting the state ---------------------------------------------------------------

id entryFor(id icon);

// Serves the dock, the pages and the lists inside folders. An icon without an entry is left out,
// so positions in the result can differ from those in the list.
id identifiersOf(id list) {
    ns::NSArray* entries = ns::makeMutableArray();
    id icons = send<id>(list, "icons"_sel);
    for (unsigned long i = 0; i < ns::count(icons); ++i)
        if (id entry = entryFor(ns::objectAt(icons, i))) entries->items.emplace_back(entry);
    return entries;
}

// Recurses through identifiersOf and entryFor when a list holds a folder icon. Empty lists are
// exported as empty arrays.
id listsOf(id folder) {
    ns::NSArray* lists = ns::makeMutableArray();
    id models = send<id>(folder, "lists"_sel);
    for (unsigned long i = 0; i < ns::count(models); ++i) lists->items.emplace_back(identifiersOf(ns::objectAt(models, i)));
    return lists;
}

id entryFor(id icon) {
    if (send<bool>(icon, "isFolderIcon"_sel)) {
        id folder = send<id>(icon, "folder"_sel);
        ns::NSDictionary* entry = ns::makeMutableDictionary();
        // folderIcon reads "displayName" and "iconLists" back, and iconFor recognises a folder by
        // the latter. The import does not read "listType".
        entry->set(ns::makeString("displayName"), send<id>(folder, "displayName"_sel));
        entry->set(ns::makeString("listType"), ns::makeString("folder"));
        entry->set(ns::makeString("iconLists"), listsOf(folder));
        return entry;
    }
    return send<id>(icon, "applicationBundleID"_sel);
}

// ---- SBIconModel ------------------------------------------------------------------------------

id initWithStore(SBIconModel* self, SEL, id store, id provider) {
    // Loads nothing yet. loadAllIcons has to run before importIconState, because identifiers in
    // the state are resolved through the map it fills.
    self->store = store;
    self->listLayoutProvider = provider;
    return self;
}

id store(SBIconModel* self, SEL) { return self->store; }
id rootFolder(SBIconModel* self, SEL) { return self->rootFolder; }
id leafIcons(SBIconModel* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->leafIcons.begin(), self->leafIcons.end()));
}

id applicationIconForBundleIdentifier(SBIconModel* self, SEL, id bundleIdentifier) {
    if (!ns::isString(bundleIdentifier)) return nullptr;
    auto found = self->iconsByBundleIdentifier.find(ns::stringValue(bundleIdentifier));
    return found == self->iconsByBundleIdentifier.end() ? nullptr : found->second;
}

// One icon per installed app, each with the badge the device keeps for it.
void loadAllIcons(SBIconModel* self, SEL) {
    id apps = send<id>(send<id>(lookUpClass("SBApplicationController"), "sharedInstance"_sel), "allApplications"_sel);
    id badges = readDevicePlist(springboard::kBadgeValuesPath);
    // Both containers are emptied together because the map's plain pointers are kept alive by
    // leafIcons. The root folder is not touched here and keeps its earlier icons until the next
    // import.
    self->leafIcons.clear();
    self->iconsByBundleIdentifier.clear();
    for (unsigned long i = 0; i < ns::count(apps); ++i) {
        id app = ns::objectAt(apps, i);
        std::string bundleIdentifier = ns::stringValue(send<id>(app, "bundleIdentifier"_sel));
        const char* kind = bundleIdentifier == ui::kCalendarBundleIdentifier ? "SBCalendarApplicationIcon" : "SBApplicationIcon";
        auto* icon = static_cast<SBApplicationIcon*>(autorelease(send<id>(alloc(kind), "initWithApplication:"_sel, app)));
        if (ns::isDictionary(badges)) send(icon, "setBadge:"_sel, ns::objectForKey(badges, bundleIdentifier));
        self->leafIcons.emplace_back(icon);
        // If two apps share an identifier, the map keeps the first icon. The second is still in
        // leafIcons, so the import places it among the apps the state does not name.
        self->iconsByBundleIdentifier.try_emplace(bundleIdentifier, icon);
    }
}

// Builds a new root folder on each call, so folders and lists fetched earlier no longer belong to
// the model.
void importIconState(SBIconModel* self, SEL, id state) {
    id provider = self->listLayoutProvider;
    id root = autorelease(send<id>(alloc("SBRootFolder"), "initWithListGridSize:dockGridSize:"_sel,
                                   gridSizeForLocation(provider, kLocationRoot), gridSizeForLocation(provider, kLocationDock)));
    self->rootFolder = static_cast<SBRootFolder*>(root);
    Filler filler{self, {}, gridSizeForLocation(provider, kLocationFolder)};
    std::vector<id> overflow;
    id dockModel = send<id>(root, "dock"_sel);
    id dockEntries = ns::objectForKey(state, "buttonBar");
    for (unsigned long i = 0; i < ns::count(dockEntries); ++i)
        if (id icon = filler.iconFor(ns::objectAt(dockEntries, i))) {
            // The dock is filled directly, not through addTo, which would open another list when
            // it is full. Refused icons wait until the pages are filled.
            if (send<id>(dockModel, "addIcon:asDirty:"_sel, icon, false)) filler.placed.insert(icon);
            else overflow.push_back(icon);
        }
    id pages = ns::objectForKey(state, "iconLists");
    for (unsigned long p = 0; p < ns::count(pages); ++p) {
        id entries = ns::objectAt(pages, p);
        // Each page of the state starts its own list, so a page with three icons keeps just those
        // three and the next page's icons do not move up.
        send<id>(root, "addEmptyList"_sel);
        for (unsigned long i = 0; i < ns::count(entries); ++i)
            if (id icon = filler.iconFor(ns::objectAt(entries, i))) filler.addTo(root, icon, false);
    }
    // Runs before the pass over leafIcons, so an app the dock refused is marked as placed by then
    // and is not added a second time.
    for (id icon : overflow) filler.addTo(root, icon, true);
    for (const Ref<SBApplicationIcon>& icon : self->leafIcons)
        if (!filler.isPlaced(icon)) filler.addTo(root, icon, true);
    // Has to come last: addTo may still fill a trailing page that the state left empty.
    dropEmptyLists(self->rootFolder);
}

void loadIconState(SBIconModel* self, SEL) {
    id error = nullptr;
    id state = send<id>(self->store.get(), "loadCurrentIconState:"_sel, &error);
    send(self, "importIconState:"_sel, state);
}

// Writes the same two keys that importIconState reads. Before the first import the result is an
// empty dictionary.
id iconState(SBIconModel* self, SEL) {
    ns::NSDictionary* state = ns::makeMutableDictionary();
    if (!self->rootFolder) return state;
    state->set(ns::makeString("buttonBar"), identifiersOf(self->rootFolder->dock));
    state->set(ns::makeString("iconLists"), listsOf(self->rootFolder));
    return state;
}

// The dock comes first, then the pages. The pointers are not owned and rely on the root folder
// staying in place while they are used.
std::vector<id> allLists(SBIconModel* self) {
    std::vector<id> lists;
    if (!self->rootFolder) return lists;
    lists.push_back(self->rootFolder->dock);
    for (const Ref<SBIconListModel>& list : self->rootFolder->lists) lists.push_back(list);
    return lists;
}

bool saveIconState(SBIconModel* self, SEL) {
    id error = nullptr;
    bool saved = send<bool>(self->store.get(), "saveCurrentIconState:error:"_sel, send<id>(self, "iconState"_sel), &error);
    // Lists are marked clean only after a successful write, so after a failed one they stay dirty
    // and saveIconStateIfNeeded tries again.
    if (saved)
        for (id list : allLists(self)) send(list, "markIconStateClean"_sel);
    return saved;
}

// Saves when a list changed since the state was loaded or last saved.
bool saveIconStateIfNeeded(SBIconModel* self, SEL) {
    // One dirty list is enough, since the state is saved whole. False means either that nothing
    // had changed or that the save failed.
    for (id list : allLists(self))
        if (send<bool>(list, "isDirty"_sel)) return send<bool>(self, "saveIconState"_sel);
    return false;
}

}  // namespace

void registerIconModel() {
    // The functions above are local to this file, so other code reaches them by these selectors.
    // Renaming one means changing its senders too, such as loadIconState, which sends
    // importIconState:.
    ClassDef<SBIconModel>("SBIconModel", "NSObject")
        .method<initWithStore>("initWithStore:listLayoutProvider:")
        .method<store>("store")
        .method<rootFolder>("rootFolder")
        .method<leafIcons>("leafIcons")
        .method<applicationIconForBundleIdentifier>("applicationIconForBundleIdentifier:")
        .method<loadAllIcons>("loadAllIcons")
        .method<importIconState>("importIconState:")
        .method<loadIconState>("loadIconState")
        .method<iconState>("iconState")
        .method<saveIconState>("saveIconState")
        .method<saveIconStateIfNeeded>("saveIconStateIfNeeded");
}

}  // namespace sb
