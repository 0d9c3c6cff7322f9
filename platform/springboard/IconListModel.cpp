// SBIconListModel, SBFolder and SBRootFolder: the icons of one page, dock or
// folder page in order, the grid that bounds them, and the folders that own
// the lists. A list asks its own capacity by message whenever it decides
// whether an icon fits, so that whoever answers gridSize and
// maxNumberOfIcons decides how many icons a list holds.
#include <algorithm>

#include "Foundation.h"
#include "IconModel.h"
#include "Values.h"

namespace sb {

using namespace rt;

namespace {

// Equals NSNotFound on a 64-bit platform, so callers can compare against the usual constant. As an
// index it lies beyond any list, and iconAtIndex answers it with null.
constexpr unsigned long kNotFound = 0x7FFFFFFFFFFFFFFFul;

unsigned long capacity(id list) { return send<unsigned long>(list, "maxNumberOfIcons"_sel); }

// ---- SBIconListModel ---------------------------------------------------------------

id initWithFolder(SBIconListModel* self, SEL, id folder, unsigned int gridSize) {
    self->folder = static_cast<SBFolder*>(folder);
    self->gridSize = gridSize;
    return self;
}

unsigned int gridSize(SBIconListModel* self, SEL) { return self->gridSize; }

// The grid size packs columns and rows into one number, which the two helpers take apart. A grid
// of 4 columns and 6 rows gives 4 * 6 = 24 icons.
unsigned long maxNumberOfIcons(SBIconListModel* self, SEL) {
    unsigned int size = send<unsigned int>(self, "gridSize"_sel);
    return gridColumns(size) * gridRows(size);
}

unsigned long numberOfFreeSlots(SBIconListModel* self, SEL) {
    unsigned long max = capacity(self);
    // The comparison comes first because the numbers are unsigned. If the capacity has dropped to
    // 20 while 24 icons are held, the result is 0 and not a huge wrapped value.
    return self->icons.size() >= max ? 0 : max - self->icons.size();
}

id icons(SBIconListModel* self, SEL) { return ns::makeArray(self->icons); }
unsigned long numberOfIcons(SBIconListModel* self, SEL) { return self->icons.size(); }

id iconAtIndex(SBIconListModel* self, SEL, unsigned long index) {
    return index < self->icons.size() ? self->icons[index].get() : nullptr;
}

// Compares object identity, not equality: two icon objects for the same app count as different
// icons.
unsigned long indexForIcon(SBIconListModel* self, SEL, id icon) {
    for (size_t i = 0; i < self->icons.size(); ++i)
        if (self->icons[i].get() == icon) return i;
    return kNotFound;
}

bool containsIcon(SBIconListModel* self, SEL, id icon) { return indexForIcon(self, nullptr, icon) != kNotFound; }

// The gate for both ways of adding: it turns away null, an icon already in this list, and anything
// beyond the capacity asked for at that moment. Other lists are not searched, so moving an icon
// means removing it from its old list separately.
bool accepts(SBIconListModel* self, id icon) {
    return icon && !containsIcon(self, nullptr, icon) && self->icons.size() < capacity(self);
}

// Gives the icon placed, or nothing when the list is full or holds it already.
id insertIcon(SBIconListModel* self, SEL, id icon, unsigned long index, unsigned long) {
    if (!accepts(self, icon)) return nullptr;
    // An index past the end means append: with 5 icons, index 9 becomes 5. The last argument, the
    // options, is ignored.
    index = std::min<unsigned long>(index, self->icons.size());
    self->icons.insert(self->icons.begin() + long(index), Ref<>(icon));
    self->dirty = true;
    return icon;
}

id addIcon(SBIconListModel* self, SEL, id icon, bool asDirty) {
    if (!accepts(self, icon)) return nullptr;
    self->icons.emplace_back(icon);
    // Passing false leaves the flag as it was, so adding an icon quietly cannot hide an earlier
    // unsaved change. Only markClean clears it.
    self->dirty = self->dirty || asDirty;
    return icon;
}

void removeIcon(SBIconListModel* self, SEL, id icon) {
    auto before = self->icons.size();
    std::erase_if(self->icons, [icon](const Ref<>& i) { return i.get() == icon; });
    // Removing an icon the list does not hold changes nothing and leaves the list clean if it was
    // clean.
    if (self->icons.size() != before) self->dirty = true;
}

id listFolder(SBIconListModel* self, SEL) { return self->folder.get(); }
// Runs through numberOfFreeSlots, maxNumberOfIcons and gridSize, each by message, so a changed
// answer at any of these steps is felt here.
bool isFull(SBIconListModel* self, SEL) { return send<unsigned long>(self, "numberOfFreeSlots"_sel) == 0; }
bool isDirty(SBIconListModel* self, SEL) { return self->dirty; }
void markClean(SBIconListModel* self, SEL) { self->dirty = false; }

id listDescription(SBIconListModel* self, SEL) {
    // Prints the stored grid size, not the answer to the gridSize message, so the two can differ
    // when something else answers that message.
    return ns::makeString("<SBIconListModel: " + addressText(self) + "; icons=" + std::to_string(self->icons.size()) +
                          "; grid=" + std::to_string(gridColumns(self->gridSize)) + "x" +
                          std::to_string(gridRows(self->gridSize)) + ">");
}

// ---- SBFolder ------------------------------------------------------------------------

id initFolder(SBFolder* self, SEL, id displayName, unsigned int listGridSize) {
    // Copied so that a mutable string changed later by the caller does not rename the folder.
    self->displayName = autorelease(send<id>(displayName, "copy"_sel));
    self->listGridSize = listGridSize;
    return self;
}

id folderDisplayName(SBFolder* self, SEL) { return self->displayName; }
void setFolderDisplayName(SBFolder* self, SEL, id name) { self->displayName = autorelease(send<id>(name, "copy"_sel)); }

id lists(SBFolder* self, SEL) {
    return ns::makeArray(std::vector<Ref<>>(self->lists.begin(), self->lists.end()));
}
unsigned long listCount(SBFolder* self, SEL) { return self->lists.size(); }
id listAtIndex(SBFolder* self, SEL, unsigned long index) {
    return index < self->lists.size() ? self->lists[index].get() : nullptr;
}

// The new list goes after the existing ones with the folder's own grid size, and is returned for
// the caller to fill. The number of lists is not limited here.
id addEmptyList(SBFolder* self, SEL) {
    id list = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                   static_cast<id>(self), self->listGridSize));
    self->lists.emplace_back(static_cast<SBIconListModel*>(list));
    return list;
}

id folderIcons(SBFolder* self, SEL) {
    std::vector<Ref<>> all;
    // Joins the lists in order: with 20 and 5 icons, the second list's first icon lands at index
    // 20. A root folder's dock is not among the lists, so its icons are left out.
    for (const Ref<SBIconListModel>& list : self->lists) all.insert(all.end(), list->icons.begin(), list->icons.end());
    return ns::makeArray(std::move(all));
}

bool isRootFolder(SBFolder*, SEL) { return false; }

// ---- SBRootFolder ----------------------------------------------------------------------

id initRootFolder(SBRootFolder* self, SEL, unsigned int listGridSize, unsigned int dockGridSize) {
    // Calls the base initializer as a plain function, which is why the selector can be null:
    // initFolder does not use it.
    initFolder(self, nullptr, ns::makeString("Root"), listGridSize);
    id dock = autorelease(send<id>(send<id>(lookUpClass("SBIconListModel"), "alloc"_sel), "initWithFolder:gridSize:"_sel,
                                   static_cast<id>(self), dockGridSize));
    // Kept apart from the lists, so listCount and listAtIndex see only the pages.
    self->dock = static_cast<SBIconListModel*>(dock);
    return self;
}

id dock(SBRootFolder* self, SEL) { return self->dock; }
bool isRoot(SBRootFolder*, SEL) { return true; }

}  // namespace

void registerIconListModel() {
    ClassDef<SBIconListModel>("SBIconListModel", "NSObject")
        .method<initWithFolder>("initWithFolder:gridSize:")
        .method<gridSize>("gridSize")
        .method<maxNumberOfIcons>("maxNumberOfIcons")
        .method<numberOfFreeSlots>("numberOfFreeSlots")
        .method<icons>("icons")
        .method<numberOfIcons>("numberOfIcons")
        .method<iconAtIndex>("iconAtIndex:")
        .method<indexForIcon>("indexForIcon:")
        .method<containsIcon>("containsIcon:")
        .method<insertIcon>("insertIcon:atIndex:options:")
        .method<addIcon>("addIcon:asDirty:")
        .method<removeIcon>("removeIcon:")
        .method<listFolder>("folder")
        .method<isFull>("isFull")
        .method<isDirty>("isDirty")
        .method<markClean>("markIconStateClean")
        .method<listDescription>("description");

    ClassDef<SBFolder>("SBFolder", "NSObject")
        .method<initFolder>("initWithDisplayName:listGridSize:")
        .method<folderDisplayName>("displayName")
        .method<setFolderDisplayName>("setDisplayName:")
        .method<lists>("lists")
        .method<listCount>("listCount")
        .method<listAtIndex>("listAtIndex:")
        .method<addEmptyList>("addEmptyList")
        .method<folderIcons>("icons")
        .method<isRootFolder>("isRootFolder");

    // Inherits the list handling from SBFolder and answers isRootFolder differently. A root folder
    // has to be made with this initializer, as the inherited one sets no dock.
    ClassDef<SBRootFolder>("SBRootFolder", "SBFolder")
        .method<initRootFolder>("initWithListGridSize:dockGridSize:")
        .method<dock>("dock")
        .method<isRoot>("isRootFolder");
}

}  // namespace sb
