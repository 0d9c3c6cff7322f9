// The home screen's model as the platform keeps it: installed applications,
// icons (apps, folders, page management), folders with their icon lists,
// the icon model that fills them from the icon state, and the store that
// loads and saves that state. Platform-internal: products reach these
// classes by message only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "ClassDef.h"
#include "WeakRef.h"

namespace sb {

using rt::id;
using rt::Ref;
using rt::SEL;

// ---- applications ----------------------------------------------------------------

struct SBApplication : rt::Object {
    Ref<> bundleIdentifier;
    Ref<> displayName;
    Ref<> bundlePath;  // device path of the .app folder
    bool beta = false;
    bool recentlyUpdated = false;
};

// The apps installed under /Applications, found once per process.
struct SBApplicationController : rt::Object {
    std::vector<Ref<SBApplication>> applications;  // by display name
};

// ---- icons ---------------------------------------------------------------------------

struct SBIcon : rt::Object {
    Ref<> badge;                            // a number or a string; nothing for no badge
    std::vector<ui::Weak<>> observers;      // told when the icon's accessories change
};

struct SBLeafIcon : SBIcon {};

struct SBApplicationIcon : SBLeafIcon {
    Ref<SBApplication> application;
};

struct SBFolder;

struct SBFolderIcon : SBIcon {
    Ref<SBFolder> folder;
};

// Stands first in a page-management list (the overview of pages); shows nothing.
struct SBPageManagementIcon : SBIcon {};

// ---- folders and icon lists --------------------------------------------------------------

struct SBIconListModel : rt::Object {
    std::vector<Ref<>> icons;
    unsigned int gridSize = 0;  // columns in the low 16 bits, rows in the high 16 bits
    ui::Weak<SBFolder> folder;
    bool dirty = false;         // changed since the icon state was last saved
};

struct SBFolder : rt::Object {
    Ref<> displayName;
    std::vector<Ref<SBIconListModel>> lists;
    unsigned int listGridSize = 0;  // the grid of each new list
};

struct SBRootFolder : SBFolder {
    Ref<SBIconListModel> dock;
};

// ---- the model and its store ----------------------------------------------------------------

struct SBIconModel : rt::Object {
    Ref<> store;
    Ref<> listLayoutProvider;  // where the grids of pages, dock and folders come from
    Ref<SBRootFolder> rootFolder;
    std::vector<Ref<SBApplicationIcon>> leafIcons;  // one per installed app
    std::unordered_map<std::string, SBApplicationIcon*> iconsByBundleIdentifier;  // into leafIcons
};

struct SBDefaultIconModelStore : rt::Object {
    Ref<> currentIconStatePath;  // a device path
};

// Locations an icon list or icon view serves.
inline constexpr const char* kLocationRoot = "SBIconLocationRoot";
inline constexpr const char* kLocationDock = "SBIconLocationDock";
inline constexpr const char* kLocationFolder = "SBIconLocationFolder";
inline constexpr const char* kLocationAppLibrary = "SBIconLocationAppLibrary";

// Packs and unpacks a grid size.
inline unsigned int packGridSize(unsigned long columns, unsigned long rows) {
    return unsigned(columns & 0xFFFF) | unsigned((rows & 0xFFFF) << 16);
}
inline unsigned long gridColumns(unsigned int size) { return size & 0xFFFF; }
inline unsigned long gridRows(unsigned int size) { return size >> 16; }

// The grid a provider's layout for a location holds, asked by message.
unsigned int gridSizeForLocation(id provider, const char* location);

// "0x…", as descriptions show an object.
std::string addressText(const void* object);

// Reads a property-list file of the device; nothing when it is missing or unreadable.
id readDevicePlist(const std::string& devicePath);

void registerApplications();
void registerIcons();
void registerIconListModel();
void registerIconModel();
void registerIconModelStore();

}  // namespace sb
