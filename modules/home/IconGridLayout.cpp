// The home-screen grid and dock: columns, rows and extra insets for pages,
// the number of dock icons, a scale for page and dock icons, and a preserved
// icon arrangement. Pages get a layout of our own made from a copy of the
// platform's; the dock's layout is adjusted in place; the App Library gets a
// provider of our own class, which the provider hook leaves alone, so it
// keeps the platform's grid.
#include "Additions.h"
#include "Loader.h"
#include "UIKit.h"

namespace {

using namespace ns;

ARD_SETTINGS(ARD_KEYS_LO) settings;

// Places are told apart by these names: isAt wants the whole name, while the list model hooks use
// contains.
constexpr const char* kPage = "SBIconLocationRoot";
constexpr const char* kDock = "SBIconLocationDock";
constexpr const char* kLayoutStateSuite = "com.quillworks.ardent4";
constexpr const char* kLayoutStateKey = "layoutState";

// The first two live on the list view: the platform's layout as last seen, and the one handed out
// in its place. The other two live on the list model, whose hooks need the location and
// configuration that the view's layout method notes there.
constexpr core::AddedProperty originalLayout{"originalLayout", "SBIconListFlowExtendedLayout"};
constexpr core::AddedProperty customLayout{"customLayout", "SBIconListFlowExtendedLayout"};
constexpr core::AddedProperty ardentLocation{"ardentLocation", "NSString"};
constexpr core::AddedProperty ardentConfiguration{"ardentConfiguration", "SBIconListGridLayoutConfiguration"};

Ref<> sharedLibraryProvider;  // made on first need, kept for the life of the process

Class pageManagementIconClass() {
    static Class cls = lookUpClass("SBPageManagementIcon");
    return cls;
}

Class flowLayoutClass() {
    static Class cls = lookUpClass("SBIconListFlowExtendedLayout");
    return cls;
}

// The static keeps its first answer, so the first call must come after makeLibraryProviderClass
// has registered the class.
Class libraryProviderClass() {
    static Class cls = lookUpClass("ARDAppLibraryIconListLayoutProvider");
    return cls;
}

bool isAt(id location, const char* place) { return text(location) == place; }

// Columns and rows as the settings give them; a negative count is no count
// the grid can hold and wraps as the platform's unsigned counts do.
unsigned long count(int32_t setting) { return static_cast<unsigned long>(int64_t(setting)); }

// 0.80 for step 0 to 1.20 for step 8; any other step gives 0.
float scaleFactor(int32_t step) { return step >= 0 && step <= 8 ? 0.80f + 0.05f * float(step) : 0.0f; }

void setColumns(id configuration, unsigned long portrait, unsigned long landscape) {
    send(configuration, "setNumberOfPortraitColumns:"_sel, portrait);
    send(configuration, "setNumberOfLandscapeColumns:"_sel, landscape);
}

void setRows(id configuration, unsigned long portrait, unsigned long landscape) {
    send(configuration, "setNumberOfPortraitRows:"_sel, portrait);
    send(configuration, "setNumberOfLandscapeRows:"_sel, landscape);
}

unsigned long portraitColumns(id configuration) { return send<unsigned long>(configuration, "numberOfPortraitColumns"_sel); }
unsigned long portraitRows(id configuration) { return send<unsigned long>(configuration, "numberOfPortraitRows"_sel); }

// The page grid the settings ask for; a count of 0 keeps the platform's.
void applyPageGrid(id configuration) {
    // Columns and rows are set independently, and a count holds for both orientations: 5 columns
    // with 0 rows sets 5 portrait and 5 landscape columns and leaves the rows alone.
    if (settings.iconColumns != 0) setColumns(configuration, count(settings.iconColumns), count(settings.iconColumns));
    if (settings.iconRows != 0) setRows(configuration, count(settings.iconRows), count(settings.iconRows));
}

// The insets are added to what is there, not put in its place: a left inset of 20 with a sideInset
// of 10 becomes 30, and a second pass over the result would make it 40.
UIEdgeInsets widened(UIEdgeInsets insets) {
    if (!settings.iconSpacing) return insets;
    insets.top += settings.topInset;
    insets.left += settings.sideInset;
    insets.bottom += settings.bottomInset;
    insets.right += settings.sideInset;
    return insets;
}

// Run this on a fresh copy of a configuration. On a shared one the insets would grow at each call.
void widenInsets(id configuration) {
    send(configuration, "setPortraitLayoutInsets:"_sel, widened(send<UIEdgeInsets>(configuration, "portraitLayoutInsets"_sel)));
    send(configuration, "setLandscapeLayoutInsets:"_sel, widened(send<UIEdgeInsets>(configuration, "landscapeLayoutInsets"_sel)));
}

void makePageLayout(id listView, id original) {
    if (!settings.iconLayout) return;
    Ref<> configuration = adopt(send<id>(send<id>(original, "layoutConfiguration"_sel), "copy"_sel));
    applyPageGrid(configuration);
    widenInsets(configuration);
    Ref<> layout = adopt(send<id>(send<id>(flowLayoutClass(), "alloc"_sel), "initWithLayoutConfiguration:"_sel,
                                  configuration.get()));
    send(listView, "setCustomLayout:"_sel, layout.get());
}

// Four dock icons leave the dock's own counts; any other number makes one
// row of that many in portrait and one column of them in landscape.
void adjustDockLayout(id listView, id original) {
    if (!settings.dockLayout) return;
    id configuration = send<id>(original, "layoutConfiguration"_sel);
    // With 4 the counts are written back as they were read. With 5 the dock gets 5 columns by 1
    // row in portrait and 1 column by 5 rows in landscape.
    if (settings.dockIcons == 4) {
        setColumns(configuration, portraitColumns(configuration),
                   send<unsigned long>(configuration, "numberOfLandscapeColumns"_sel));
        setRows(configuration, portraitRows(configuration), send<unsigned long>(configuration, "numberOfLandscapeRows"_sel));
    } else {
        setColumns(configuration, count(settings.dockIcons), 1);
        setRows(configuration, 1, count(settings.dockIcons));
    }
    // The dock's insets go back as they were read; the inset settings are for pages.
    send(configuration, "setPortraitLayoutInsets:"_sel, send<UIEdgeInsets>(configuration, "portraitLayoutInsets"_sel));
    send(configuration, "setLandscapeLayoutInsets:"_sel, send<UIEdgeInsets>(configuration, "landscapeLayoutInsets"_sel));
    // The custom layout here is the platform's own object, already changed through its
    // configuration.
    send(listView, "setCustomLayout:"_sel, original);
}

id layoutStateStore() {
    return autorelease(
                    send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, str(kLayoutStateSuite)));
}

// Sets the transform outright instead of multiplying it, so repeated layout passes don't shrink or
// grow the icon further. It acts on the sublayers and leaves the view's own transform alone. Step
// 2 gives 0.90, and step 4 gives 1.00, the normal size.
void scaleIconView(id iconView, int32_t step) {
    float factor = scaleFactor(step);
    send(send<id>(iconView, "layer"_sel), "setSublayerTransform:"_sel, CATransform3DMakeScale(factor, factor, 1));
}

id sharedProvider() {
    if (!sharedLibraryProvider) sharedLibraryProvider = adopt(send<id>(libraryProviderClass(), "new"_sel));
    return sharedLibraryProvider;
}

// ---- SBIconListView ----------------------------------------------------------

void updateCustomLayout(id self, SEL) {
    // Works from the layout that the layout hook stored earlier. A list that is neither page nor
    // dock gets no custom layout and so keeps the platform's.
    id original = send<id>(self, "originalLayout"_sel);
    id location = send<id>(self, "iconLocation"_sel);
    if (isAt(location, kPage)) makePageLayout(self, original);
    else if (isAt(location, kDock)) adjustDockLayout(self, original);
}

Orig<id()> layoutOrig;
// The central step for list views: it asks the platform first, renews the custom layout if the
// platform's has changed, notes location and configuration on the model, then answers with the
// custom layout if there is one.
id layout(id self, SEL cmd) {
    id platformLayout = layoutOrig(self, cmd);
    // A list that starts with a page management icon keeps the platform's layout, and nothing is
    // noted on its view or model.
    if (isKindOf(send<id>(send<id>(self, "icons"_sel), "firstObject"_sel), pageManagementIconClass())) return platformLayout;
    // Compares the objects themselves, so the custom layout is rebuilt here when the platform
    // hands over a different one. The new original must be stored first, because
    // updateCustomLayout reads it from the property.
    if (send<id>(self, "originalLayout"_sel) != platformLayout) {
        send(self, "setOriginalLayout:"_sel, platformLayout);
        send(self, "updateCustomLayout"_sel);
    }
    id model = send<id>(self, "model"_sel);
    // Location and configuration are noted once and then kept. Until this has run, the model's
    // hooks find no location.
    if (!send<id>(model, "ardentLocation"_sel)) send(model, "setArdentLocation:"_sel, send<id>(self, "iconLocation"_sel));
    if (!send<id>(model, "ardentConfiguration"_sel))
        send(model, "setArdentConfiguration:"_sel, send<id>(platformLayout, "layoutConfiguration"_sel));
    id custom = send<id>(self, "customLayout"_sel);
    return custom ? custom : platformLayout;
}

Orig<void()> layoutIconsNowOrig;
// The platform's pass is over by the time the custom layout is renewed, so the renewed one serves
// later requests for the layout.
void layoutIconsNow(id self, SEL cmd) {
    layoutIconsNowOrig(self, cmd);
    send(self, "updateCustomLayout"_sel);
}

Orig<bool()> adjustsMetricsOrig;
// Answers no for a page or dock whose layout the settings have taken over; other lists keep the
// platform's answer.
bool automaticallyAdjustsLayoutMetricsToFit(id self, SEL cmd) {
    id location = send<id>(self, "iconLocation"_sel);
    if ((settings.iconLayout && isAt(location, kPage)) || (settings.dockLayout && isAt(location, kDock))) return false;
    return adjustsMetricsOrig(self, cmd);
}

// ---- SBIconListModel ------------------------------------------------------------

Orig<unsigned int()> gridSizeOrig;
unsigned int gridSize(id self, SEL cmd) {
    unsigned int size = gridSizeOrig(self, cmd);
    // The size packs columns in the low 16 bits and rows in the high 16. A grid of 4 columns by 6
    // rows is 0x00060004; with iconColumns at 5 it goes back as 0x00060005.
    auto columns = uint16_t(size & 0xFFFF);
    auto rows = uint16_t(size >> 16);
    id location = send<id>(self, "ardentLocation"_sel);
    if (contains(location, kPage) && settings.iconLayout) {
        if (settings.iconColumns != 0) columns = uint16_t(settings.iconColumns);
        if (settings.iconRows != 0) rows = uint16_t(settings.iconRows);
    } else if (contains(location, kDock) && settings.dockLayout && settings.dockIcons != 4) {
        // For the dock just the column half is replaced; the rows stay as the platform gave them.
        columns = uint16_t(settings.dockIcons);
    }
    return unsigned(columns) | (unsigned(rows) << 16);
}

Orig<unsigned long()> maxNumberOfIconsOrig;
unsigned long maxNumberOfIcons(id self, SEL cmd) {
    id location = send<id>(self, "ardentLocation"_sel);
    // With no location noted yet the answer is the largest unsigned long, in effect no limit,
    // until the view's layout method has filled in the model.
    if (!location) return ~0ul;
    if (contains(location, kPage) && settings.iconLayout) {
        id configuration = send<id>(self, "ardentConfiguration"_sel);
        unsigned long columns = count(settings.iconColumns), rows = count(settings.iconRows);
        // Both counts set: 5 columns by 6 rows hold 30 icons. With one of them at 0, its place is
        // taken by the portrait count of the noted configuration: 7 rows over 4 platform columns
        // hold 28.
        if (columns && rows) return columns * rows;
        if (rows) return portraitColumns(configuration) * rows;
        if (columns) return portraitRows(configuration) * columns;
        return maxNumberOfIconsOrig(self, cmd);
    }
    if (contains(location, kDock) && settings.dockLayout && settings.dockIcons != 4) return count(settings.dockIcons);
    return maxNumberOfIconsOrig(self, cmd);
}

Orig<unsigned long()> numberOfFreeSlotsOrig;
unsigned long numberOfFreeSlots(id self, SEL cmd) {
    id location = send<id>(self, "ardentLocation"_sel);
    // Pages report practically endless room whatever the grid settings say, and so do lists whose
    // location is not yet noted.
    if (!location || contains(location, kPage)) return ~0ul;
    return numberOfFreeSlotsOrig(self, cmd);
}

// ---- SBHDefaultIconListLayoutProvider ------------------------------------------------

Orig<id(id)> layoutForIconLocationOrig;
// Changes the configuration of the platform's layout in place, not a copy. Insets are left out
// here: makePageLayout adds them to its own copy, and adding them here would make them grow with
// repeated calls on one layout.
id layoutForIconLocation(id self, SEL cmd, id location) {
    id result = layoutForIconLocationOrig(self, cmd, location);
    if (isAt(location, kPage)) {
        // Tests for the exact class, which sets the App Library's provider apart from the
        // platform's provider that it derives from. Without this return the library would take on
        // the page grid.
        if (isMemberOf(self, libraryProviderClass())) return result;
        if (settings.iconLayout) applyPageGrid(send<id>(result, "layoutConfiguration"_sel));
    } else if (isAt(location, kDock) && settings.dockLayout && settings.dockIcons != 4) {
        id configuration = send<id>(result, "layoutConfiguration"_sel);
        // Sets the two counts that run along the dock, portrait columns and landscape rows;
        // adjustDockLayout sets all four.
        send(configuration, "setNumberOfPortraitColumns:"_sel, count(settings.dockIcons));
        send(configuration, "setNumberOfLandscapeRows:"_sel, count(settings.dockIcons));
    }
    return result;
}

// ---- SBIconView ------------------------------------------------------------------------

Orig<void()> iconLayoutSubviewsOrig;
// The scale goes on after the platform's layout. Dock and page icons have separate switches and
// steps, and icons at other locations are not touched.
void iconLayoutSubviews(id self, SEL cmd) {
    iconLayoutSubviewsOrig(self, cmd);
    id location = send<id>(self, "location"_sel);
    if (isAt(location, kDock)) {
        if (settings.resizeDock) scaleIconView(self, settings.dockScale);
        return;
    }
    if (isAt(location, kPage) && settings.resizeIcons) scaleIconView(self, settings.iconScale);
}

// ---- SBHLibraryViewController ------------------------------------------------------------

Orig<id()> listLayoutProviderOrig;
id listLayoutProvider(id self, SEL cmd) { return settings.iconLayout ? sharedProvider() : listLayoutProviderOrig(self, cmd); }

Orig<void(id)> setListLayoutProviderOrig;
// Replaces the provider on the way in as listLayoutProvider does on the way out, so the library is
// given the same instance from both sides.
void setListLayoutProvider(id self, SEL cmd, id provider) {
    setListLayoutProviderOrig(self, cmd, settings.iconLayout ? sharedProvider() : provider);
}

// ---- SBDefaultIconModelStore ----------------------------------------------------------------

Orig<id(id*)> loadCurrentIconStateOrig;
id loadCurrentIconState(id self, SEL cmd, id* error) {
    id state = loadCurrentIconStateOrig(self, cmd, error);
    if (!settings.preserveLayout) return state;
    id store = layoutStateStore();
    // A saved arrangement wins over the one just loaded. If none is saved, the loaded state
    // becomes the first saved one, unless it is null.
    if (id saved = send<id>(store, "objectForKey:"_sel, str(kLayoutStateKey))) return saved;
    if (state) send(store, "setObject:forKey:"_sel, state, str(kLayoutStateKey));
    return state;
}

Orig<bool(id, id*)> saveCurrentIconStateOrig;
// Keeps the saved copy in step with the platform's, so the next load returns the latest
// arrangement. A null state leaves the earlier copy in place. The result is that of the platform's
// own save.
bool saveCurrentIconState(id self, SEL cmd, id state, id* error) {
    if (settings.preserveLayout && state) send(layoutStateStore(), "setObject:forKey:"_sel, state, str(kLayoutStateKey));
    return saveCurrentIconStateOrig(self, cmd, state, error);
}

// The subclass overrides nothing. It exists for its identity, which layoutForIconLocation tests.
void makeLibraryProviderClass() {
    Class made = allocateClassPair(lookUpClass("SBHDefaultIconListLayoutProvider"), "ARDAppLibraryIconListLayoutProvider");
    registerClassPair(made);
}

}  // namespace

ARD_EXPORT void ARDLoadLO() {
    core::Loader loader(settings);
    if (!loader.enabled()) return;
    core::addProperty<originalLayout>("SBIconListView");
    core::addProperty<customLayout>("SBIconListView");
    hook("SBIconListView", "layout", layout, layoutOrig);
    hook("SBIconListView", "layoutIconsNow", layoutIconsNow, layoutIconsNowOrig);
    addMethod("SBIconListView", "updateCustomLayout", updateCustomLayout, "v@:");
    hook("SBIconListView", "automaticallyAdjustsLayoutMetricsToFit", automaticallyAdjustsLayoutMetricsToFit, adjustsMetricsOrig);
    // The model's hooks send ardentLocation at each call, so the properties go on the class before
    // those hooks.
    core::addProperty<ardentLocation>("SBIconListModel");
    core::addProperty<ardentConfiguration>("SBIconListModel");
    hook("SBIconListModel", "gridSize", gridSize, gridSizeOrig);
    hook("SBIconListModel", "maxNumberOfIcons", maxNumberOfIcons, maxNumberOfIconsOrig);
    hook("SBIconListModel", "numberOfFreeSlots", numberOfFreeSlots, numberOfFreeSlotsOrig);
    hook("SBHDefaultIconListLayoutProvider", "layoutForIconLocation:", layoutForIconLocation, layoutForIconLocationOrig);
    hook("SBIconView", "layoutSubviews", iconLayoutSubviews, iconLayoutSubviewsOrig);
    // Must come before the two library hooks, since either can lead sharedProvider to create an
    // instance of this class.
    makeLibraryProviderClass();
    hook("SBHLibraryViewController", "listLayoutProvider", listLayoutProvider, listLayoutProviderOrig);
    hook("SBHLibraryViewController", "setListLayoutProvider:", setListLayoutProvider, setListLayoutProviderOrig);
    hook("SBDefaultIconModelStore", "loadCurrentIconState:", loadCurrentIconState, loadCurrentIconStateOrig);
    hook("SBDefaultIconModelStore", "saveCurrentIconState:error:", saveCurrentIconState, saveCurrentIconStateOrig);
}
