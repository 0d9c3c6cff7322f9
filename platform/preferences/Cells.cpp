// The cells of settings rows. PSTableCell shows a row's name, icon and
// value and reports a tap on itself to its table's delegate, as a touch
// that ends in a cell selects its row; the control cells (switch, slider,
// text field, segments) hand a changed value to the row's setter.
// PSUIAppleAccountCell is the Settings app's account row: the account's
// name and a line under it, the first two views of its content view.
#include <cmath>
#include <cstdio>

#include "Foundation.h"
#include "PreferencesParts.h"
#include "UIKit.h"
#include "UIView.h"

namespace prefs {

using namespace rt;

namespace {

constexpr unsigned long kEditingDidEnd = 1ul << 18;

Class cls(const char* name) { return lookUpClass(name); }

id make(const char* name) { return autorelease(send<id>(cls(name), "new"_sel)); }

// Each ivar gets the encoding "@", an object, which is what ivarObject and setIvarObject work
// with. The ivars are added between allocating and registering because the runtime fixes an
// instance's layout at registration. The superclass is found by name, so it must be registered
// first.
Class defineCellClass(const char* name, const char* superclass, std::initializer_list<const char*> ivars) {
    Class made = allocateClassPair(cls(superclass), name);
    for (const char* ivar : ivars) addIvar(made, ivar, "@");
    registerClassPair(made);
    return made;
}

// Reads the ivar directly instead of sending a message. It is null until setSpecifier: has been
// given a row, which the control cells rely on while they are being built.
id specifierOf(id cell) { return ivarObject(cell, "_specifier"); }
id controlOf(id cell) { return ivarObject(cell, "_control"); }
id textLabelOf(id cell) { return send<id>(cell, "textLabel"_sel); }
id detailLabelOf(id cell) { return send<id>(cell, "detailTextLabel"_sel); }
id contentOf(id cell) { return send<id>(cell, "contentView"_sel); }

// Anything that is neither text nor a number reads as empty text, so a label or field given such a
// value is cleared.
std::string textOf(id value) {
    if (ns::isString(value)) return ns::stringValue(value);
    if (ns::isNumber(value)) return ns::stringValue(send<id>(value, "stringValue"_sel));
    return "";
}

// The kind is checked before boolValue is sent, since a settings value can be an object that does
// not answer it. Such a value counts as false.
bool truthOf(id value) {
    return (ns::isNumber(value) || ns::isString(value)) && send<bool>(value, "boolValue"_sel);
}

// The fallback covers a value that is absent or of another kind; text is parsed by floatValue.
float floatOf(id value, float fallback) {
    return ns::isNumber(value) || ns::isString(value) ? send<float>(value, "floatValue"_sel) : fallback;
}

// Equal values, or a number and a text that read the same, as a list row's
// stored value may come back from a file in another form than its choices.
bool sameValue(id a, id b) {
    if (ns::equal(a, b)) return true;
    if (!a || !b) return false;
    // At least one side must be a number. The number 1 and the text "1.0" match because both read
    // as 1.0, while the texts "1" and "1.0" stay different, as two texts are compared only by
    // ns::equal.
    bool numbers = ns::isNumber(a) || ns::isNumber(b);
    return numbers && (ns::isString(a) || ns::isNumber(a)) && (ns::isString(b) || ns::isNumber(b)) &&
           send<double>(a, "doubleValue"_sel) == send<double>(b, "doubleValue"_sel);
}

// The first match wins when two values read the same.
long indexOfValue(PSSpecifier* s, id value) {
    for (unsigned long i = 0; i < ns::count(s->values); ++i)
        if (sameValue(ns::objectAt(s->values, i), value)) return long(i);
    // As a segmented control's selected index, -1 means no segment, so setSegmentValue can pass
    // this result straight on.
    return -1;
}

// Short titles are searched before full ones, and a map that is not set is skipped. The entries
// are walked with sameValue instead of looked up by key, so a stored number 1 still finds a title
// kept under the text "1".
id titleFor(PSSpecifier* s, id value) {
    for (ns::NSDictionary* map : {s->shortTitles.get(), s->titles.get()}) {
        if (!map) continue;
        for (auto& [k, title] : map->entries)
            if (sameValue(k, value)) return title;
    }
    // Null tells the caller there is no title: setCellValue then shows the value itself,
    // refreshSegments an empty title.
    return nullptr;
}

void setLabelText(id label, const std::string& text) { send(label, "setText:"_sel, ns::str(text)); }

// ---- PSTableCell --------------------------------------------------------------------

id initCellWithSpecifier(ui::UIView* self, SEL, long style, id reuse, id specifier) {
    id cell = send<id>(self, "initWithStyle:reuseIdentifier:"_sel, style, reuse);
    if (!cell) return nullptr;
    id tap = autorelease(send<id>(send<id>(cls("UITapGestureRecognizer"), "alloc"_sel), "initWithTarget:action:"_sel, cell,
                                  "_handleTap:"_sel));
    send(cell, "addGestureRecognizer:"_sel, tap);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}

id cellSpecifier(ui::UIView* self, SEL) { return specifierOf(self); }
void setCellSpecifier(ui::UIView* self, SEL, id specifier) {
    // The row is stored before the refresh, so code that the refresh reaches can already read it
    // from the cell. The row's value is not shown here; that takes a separate setValue:, which
    // refreshCell sends.
    setIvarObject(self, "_specifier", specifier);
    send(self, "refreshCellContentsWithSpecifier:"_sel, specifier);
}
id cellControl(ui::UIView* self, SEL) { return controlOf(self); }
id cellTitleLabel(ui::UIView* self, SEL) { return textLabelOf(self); }

// Decides only whether a cell highlights. handleTap does not ask it, so a tap on a row of another
// type is reported to the delegate as well.
bool selectable(long type) {
    switch (type) {
        case PSLinkCell: case PSLinkListCell: case PSListItemCell: case PSButtonCell: return true;
        default: return false;
    }
}

void refreshContents(ui::UIView* self, SEL, id specifier) {
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return;
    send(textLabelOf(self), "setText:"_sel, s->name.get());
    send(controlOf(self), "setAccessibilityLabel:"_sel, s->name.get());  // a row's control is read out by the row's name
    send(send<id>(self, "imageView"_sel), "setImage:"_sel, property(s, "iconImage"));
    bool pushes = s->cellType == PSLinkListCell || s->cellType == PSLinkCell;
    send(self, "setAccessoryType:"_sel, long(pushes ? UITableViewCellAccessoryDisclosureIndicator
                                                    : UITableViewCellAccessoryNone));
    send(self, "setSelectionStyle:"_sel,
         long(selectable(s->cellType) ? UITableViewCellSelectionStyleDefault : UITableViewCellSelectionStyleNone));
    if (s->cellType == PSButtonCell) {
        id alignment = property(s, "alignment");
        if (ns::isNumber(alignment) || ns::isString(alignment))
            send(textLabelOf(self), "setTextAlignment:"_sel, send<long>(alignment, "integerValue"_sel));
    }
}

// The value as a title-value, list or list-item row shows it.
void setCellValue(ui::UIView* self, SEL, id value) {
    PSSpecifier* s = asSpecifier(specifierOf(self));
    if (!s) return;
    if (s->cellType == PSLinkListCell) {
        // A list row shows the title of the chosen value: with a title "Large" for 2, the stored 2
        // shows as "Large", and with no title it shows as "2".
        id title = titleFor(s, value);
        setLabelText(detailLabelOf(self), title ? textOf(title) : textOf(value));
    } else if (s->cellType == PSTitleValueCell || s->cellType == PSListItemCell || s->cellType == PSLinkCell) {
        // Rows of the remaining types keep their detail label untouched; the control cells replace
        // setValue: with their own.
        setLabelText(detailLabelOf(self), textOf(value));
    }
}

// A touch that ends in the cell selects its row.
void handleTap(ui::UIView* self, SEL, id) {
    // Selecting a row can make the delegate reload the table and drop this cell, so the cell is
    // held until the handler returns.
    Ref<> keep(self);
    ui::UIView* table = self->superview;
    while (table && !isKindOf(table, cls("UITableView"))) table = table->superview;
    if (!table) return;
    id delegate = send<id>(table, "delegate"_sel);
    id path = send<id>(table, "indexPathForCell:"_sel, static_cast<id>(self));
    // The path is null when the table does not currently hold this cell, and the delegate method
    // is optional, so both are checked before the call.
    if (path && delegate && respondsTo(delegate, "tableView:didSelectRowAtIndexPath:"_sel))
        send(delegate, "tableView:didSelectRowAtIndexPath:"_sel, static_cast<id>(table), path);
}

// Button rows take the tint colour, as the device draws tappable text.
void layoutTableCell(ui::UIView* self, SEL cmd) {
    // The class is named outright because sendSuper starts above the class it is given. Taking the
    // class from self would, in a subclass's instance, find this same function again and never
    // end.
    sendSuper(cls("PSTableCell"), self, cmd);
    PSSpecifier* s = asSpecifier(specifierOf(self));
    // Set on every layout pass, after the superclass's, so the text follows a tint colour that
    // changed since the last one.
    if (s && s->cellType == PSButtonCell) send(textLabelOf(self), "setTextColor:"_sel, send<id>(self, "tintColor"_sel));
}

// The control's new value goes to the row's setter.
void reportValue(id cell, id value) {
    // The setter may rebuild the table that owns the cell, so the cell is held while it runs.
    Ref<> keep(cell);
    // A cell without a row does nothing here, as send ignores a null receiver.
    send(specifierOf(cell), "performSetterWithValue:"_sel, value);
}

// Stores the control where controlOf finds it, places it, and routes value changes to
// controlChanged:. PSTableCell does not define that method, so a cell class using this function
// has to supply it, as the switch, slider and segment cells do.
id addControl(id cell, id control, bool asAccessory) {
    setIvarObject(cell, "_control", control);
    if (asAccessory) send(cell, "setAccessoryView:"_sel, control);
    else send(contentOf(cell), "addSubview:"_sel, control);
    send(control, "addTarget:action:forControlEvents:"_sel, cell, "controlChanged:"_sel,
         static_cast<unsigned long>(UIControlEventValueChanged));
    return control;
}

// ---- switch -------------------------------------------------------------------------

id initSwitchCell(ui::UIView* self, SEL, long style, id reuse, id specifier) {
    id cell = sendSuper<id>(cls("PSSwitchTableCell"), self, "initWithStyle:reuseIdentifier:specifier:"_sel, style,
                            reuse, static_cast<id>(nullptr));
    if (!cell) return nullptr;
    id control = autorelease(send<id>(send<id>(cls("UISwitch"), "alloc"_sel), "initWithFrame:"_sel, CGRectZero));
    addControl(cell, control, true);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}
void setSwitchValue(ui::UIView* self, SEL, id value) {
    send(controlOf(self), "setOn:"_sel, truthOf(value));
}
void switchChanged(ui::UIView* self, SEL, id control) {
    reportValue(self, ns::boolNumber(send<bool>(control, "isOn"_sel)));
}

// ---- slider -------------------------------------------------------------------------

void configureSlider(id cell, PSSpecifier* s) {
    id slider = controlOf(cell);
    // Both are null during the superclass's initializer, when refreshSlider runs for the first
    // time.
    if (!slider || !s) return;
    float minimum = floatOf(property(s, "min"), 0), maximum = floatOf(property(s, "max"), 1);
    send(slider, "setMinimumValue:"_sel, minimum);
    // The maximum is kept from falling below the minimum: a row with min 5 and no max gets 5 to 5,
    // not 5 to 1.
    send(slider, "setMaximumValue:"_sel, std::max(minimum, maximum));
}

id initSliderCell(ui::UIView* self, SEL, long style, id reuse, id specifier) {
    id cell = sendSuper<id>(cls("PSSliderTableCell"), self, "initWithStyle:reuseIdentifier:specifier:"_sel, style,
                            reuse, static_cast<id>(nullptr));
    if (!cell) return nullptr;
    // Placed in the content view and not as an accessory, since layoutSliderCell sizes it to fill
    // the space beside the title.
    addControl(cell, make("UISlider"), false);
    id valueLabel = make("UILabel");
    send(valueLabel, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
    send(valueLabel, "setTextColor:"_sel, send<id>(cls("UIColor"), "secondaryLabelColor"_sel));
    setIvarObject(cell, "_valueLabel", valueLabel);
    send(contentOf(cell), "addSubview:"_sel, valueLabel);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}

// Both the label's text and the layout ask this, so space is reserved exactly when a number is
// shown. False for a null row.
bool showsValue(PSSpecifier* s) { return s && truthOf(property(s, "showValue")); }

void showSliderValue(id cell, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    // A row that does not ask for its value gets empty text; otherwise 0.5 shows as "0.50".
    setLabelText(ivarObject(cell, "_valueLabel"), showsValue(asSpecifier(specifierOf(cell))) ? text : "");
}

void refreshSlider(ui::UIView* self, SEL cmd, id specifier) {
    // The range is set here, on refresh, and the value arrives later through setValue:. A slider
    // holds its value within its range, so 50 set before a range of 0 to 100 would be cut to the
    // old maximum.
    sendSuper(cls("PSSliderTableCell"), self, cmd, specifier);
    configureSlider(self, asSpecifier(specifier));
}
void setSliderCellValue(ui::UIView* self, SEL, id value) {
    PSSpecifier* s = asSpecifier(specifierOf(self));
    id slider = controlOf(self);
    // A value that cannot be read as a number puts the slider at the row's minimum, or at 0 when
    // there is none.
    send(slider, "setValue:"_sel, floatOf(value, floatOf(property(s, "min"), 0)));
    // Read back from the slider so that the label shows the value it actually holds.
    showSliderValue(self, send<float>(slider, "value"_sel));
}
// A segmented slider stops only at its segments' marks.
void sliderChanged(ui::UIView* self, SEL, id slider) {
    PSSpecifier* s = asSpecifier(specifierOf(self));
    float value = send<float>(slider, "value"_sel);
    long segments = s && truthOf(property(s, "isSegmented")) ? send<long>(property(s, "segmentCount"), "integerValue"_sel) : 0;
    float minimum = send<float>(slider, "minimumValue"_sel), maximum = send<float>(slider, "maximumValue"_sel);
    // The first test avoids dividing by zero segments, the second a step of zero, which a range
    // such as 5 to 5 would give.
    if (segments > 0 && maximum > minimum) {
        float step = (maximum - minimum) / float(segments);
        // Rounds to the nearest mark, counted from the minimum. With 0 to 10 in 5 segments the
        // step is 2, so 6.7 becomes 3.35 steps, rounds to 3 and gives 6.
        value = minimum + step * std::round((value - minimum) / step);
        // Moves the thumb onto the mark, so the slider, the label and the reported value agree.
        send(slider, "setValue:"_sel, value);
    }
    showSliderValue(self, value);
    reportValue(self, ns::floatNumber(value));
}
void layoutSliderCell(ui::UIView* self, SEL cmd) {
    sendSuper(cls("PSSliderTableCell"), self, cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    id label = textLabelOf(self);
    // Without a title the slider starts at the margin, with no gap left for an empty label.
    bool named = !ns::text(send<id>(label, "text"_sel)).empty();
    double x = 16;
    if (named) x += send<CGSize>(label, "intrinsicContentSize"_sel).width + 12;
    double trailing = b.size.width - 16;
    if (showsValue(asSpecifier(specifierOf(self)))) {
        send(ivarObject(self, "_valueLabel"), "setFrame:"_sel, CGRectMake(trailing - 44, 0, 44, b.size.height));
        // The value label's 44 points and a gap of 8. In a row 320 wide with a title of 50, the
        // slider starts at 16 + 50 + 12 = 78 and ends at 304 - 52 = 252, so it is 174 wide.
        trailing -= 52;
    }
    // A long title can leave less than nothing, so the width stops at zero.
    send(controlOf(self), "setFrame:"_sel, CGRectMake(x, (b.size.height - 31) / 2, std::max(0.0, trailing - x), 31));
}

// ---- text field ----------------------------------------------------------------------

id initEditableCell(ui::UIView* self, SEL, long style, id reuse, id specifier) {
    id cell = sendSuper<id>(cls("PSEditableTableCell"), self, "initWithStyle:reuseIdentifier:specifier:"_sel, style,
                            reuse, static_cast<id>(nullptr));
    if (!cell) return nullptr;
    id field = make("UITextField");
    setIvarObject(cell, "_control", field);
    send(contentOf(cell), "addSubview:"_sel, field);
    // Every way out of editing (return, another field, leaving the page) ends it: the value is stored once.
    send(field, "addTarget:action:forControlEvents:"_sel, cell, "controlChanged:"_sel, kEditingDidEnd);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}
void refreshEditable(ui::UIView* self, SEL cmd, id specifier) {
    sendSuper(cls("PSEditableTableCell"), self, cmd, specifier);
    PSSpecifier* s = asSpecifier(specifier);
    id field = controlOf(self);
    if (!s || !field) return;
    send(field, "setPlaceholder:"_sel, property(s, "placeholder"));
    send(field, "setSecureTextEntry:"_sel, s->cellType == PSSecureEditTextCell);
    send(field, "setKeyboardType:"_sel, long(truthOf(property(s, "isNumeric")) ? 4 : 0));
    send(field, "setTextAlignment:"_sel, long(NSTextAlignmentRight));
}
void setEditableValue(ui::UIView* self, SEL, id value) {
    send(controlOf(self), "setText:"_sel, ns::str(textOf(value)));
}
void editingEnded(ui::UIView* self, SEL, id field) {
    reportValue(self, autorelease(send<id>(send<id>(field, "text"_sel), "copy"_sel)));
}
void layoutEditableCell(ui::UIView* self, SEL cmd) {
    sendSuper(cls("PSEditableTableCell"), self, cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    double x = 16 + send<CGSize>(textLabelOf(self), "intrinsicContentSize"_sel).width + 12;
    send(controlOf(self), "setFrame:"_sel, CGRectMake(x, 0, std::max(0.0, b.size.width - 16 - x), b.size.height));
}

// ---- segments ------------------------------------------------------------------------

id initSegmentCell(ui::UIView* self, SEL, long style, id reuse, id specifier) {
    id cell = sendSuper<id>(cls("PSSegmentTableCell"), self, "initWithStyle:reuseIdentifier:specifier:"_sel, style,
                            reuse, static_cast<id>(nullptr));
    if (!cell) return nullptr;
    // Created empty; the segments come from the row's values when setSpecifier: below refreshes
    // the cell.
    addControl(cell, send<id>(make("UISegmentedControl"), "initWithItems:"_sel, ns::array({})), false);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}
void refreshSegments(ui::UIView* self, SEL cmd, id specifier) {
    sendSuper(cls("PSSegmentTableCell"), self, cmd, specifier);
    // The superclass's refresh has just written the row's name here. The control spans the whole
    // row, so the name is cleared again, which must come after that call.
    send(textLabelOf(self), "setText:"_sel, static_cast<id>(nullptr));
    PSSpecifier* s = asSpecifier(specifier);
    id control = controlOf(self);
    if (!s || !control) return;
    // A refresh can happen more than once, and without this the segments would pile up. The
    // selection goes with them, so setValue: has to follow a refresh.
    send(control, "removeAllSegments"_sel);
    for (unsigned long i = 0; i < ns::count(s->values); ++i) {
        // Segment i stands for value i, which setSegmentValue and segmentChanged both depend on. A
        // value without a title therefore still gets a segment, with empty text.
        id title = titleFor(s, ns::objectAt(s->values, i));
        send(control, "insertSegmentWithTitle:atIndex:animated:"_sel, ns::str(textOf(title)), i, false);
    }
}
void setSegmentValue(ui::UIView* self, SEL, id value) {
    // A value that is not among the choices gives -1 and leaves no segment selected.
    send(controlOf(self), "setSelectedSegmentIndex:"_sel, indexOfValue(asSpecifier(specifierOf(self)), value));
}
void segmentChanged(ui::UIView* self, SEL, id control) {
    PSSpecifier* s = asSpecifier(specifierOf(self));
    long index = send<long>(control, "selectedSegmentIndex"_sel);
    // Reports the value behind the segment, not its title: with values 10 and 20, index 1 reports
    // 20. An index of -1, for no selection, reports nothing.
    if (s && index >= 0 && size_t(index) < ns::count(s->values)) reportValue(self, ns::objectAt(s->values, index));
}
void layoutSegmentCell(ui::UIView* self, SEL cmd) {
    sendSuper(cls("PSSegmentTableCell"), self, cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    send(controlOf(self), "setFrame:"_sel, CGRectMake(16, (b.size.height - 32) / 2, b.size.width - 32, 32));
}

// ---- the account row ------------------------------------------------------------------

id initAccountCell(ui::UIView* self, SEL, long, id reuse, id specifier) {
    // The style asked for is ignored, and the cell is always made with the subtitle style.
    id cell = sendSuper<id>(cls("PSUIAppleAccountCell"), self, "initWithStyle:reuseIdentifier:specifier:"_sel,
                            long(UITableViewCellStyleSubtitle), reuse, static_cast<id>(nullptr));
    if (!cell) return nullptr;
    id name = make("UILabel");
    send(name, "setFont:"_sel, send<id>(cls("UIFont"), "systemFontOfSize:weight:"_sel, 22.0, 0.3));
    id line = make("UILabel");
    send(line, "setFont:"_sel, send<id>(cls("UIFont"), "systemFontOfSize:"_sel, 13.0));
    send(line, "setTextColor:"_sel, send<id>(cls("UIColor"), "secondaryLabelColor"_sel));
    id content = contentOf(cell);
    // Inserted by index instead of appended, because the superclass may have put views of its own
    // in the content view. The name has to go in before the line to keep positions 0 and 1.
    send(content, "insertSubview:atIndex:"_sel, name, 0l);
    send(content, "insertSubview:atIndex:"_sel, line, 1l);
    setIvarObject(cell, "_nameLabel", name);
    setIvarObject(cell, "_subtitleLabel", line);
    send(cell, "setSpecifier:"_sel, specifier);
    return cell;
}
void refreshAccount(ui::UIView* self, SEL cmd, id specifier) {
    sendSuper(cls("PSUIAppleAccountCell"), self, cmd, specifier);
    // The superclass's refresh put the row's name in the built-in label, where it would show along
    // with the account's own labels.
    send(textLabelOf(self), "setText:"_sel, static_cast<id>(nullptr));
    send(ivarObject(self, "_nameLabel"), "setText:"_sel, property(specifier, "accountName"));
    send(ivarObject(self, "_subtitleLabel"), "setText:"_sel, property(specifier, "accountDetail"));
}
// The avatar at the leading edge, the name over the line beside it.
void layoutAccountCell(ui::UIView* self, SEL cmd) {
    // The superclass lays out first, as its pass may place the image view, whose frame is then
    // replaced.
    sendSuper(cls("PSUIAppleAccountCell"), self, cmd);
    CGRect b = send<CGRect>(self, "bounds"_sel);
    id avatar = send<id>(self, "imageView"_sel);
    send(avatar, "setFrame:"_sel, CGRectMake(16, (b.size.height - 60) / 2, 60, 60));
    // The text starts at 90, after the avatar and a gap, and leaves 36 free at the trailing edge:
    // 194 wide in a row of 320.
    double x = 16 + 60 + 14, width = std::max(0.0, b.size.width - x - 36);
    send(ivarObject(self, "_nameLabel"), "setFrame:"_sel, CGRectMake(x, b.size.height / 2 - 28, width, 30));
    send(ivarObject(self, "_subtitleLabel"), "setFrame:"_sel, CGRectMake(x, b.size.height / 2 + 4, width, 20));
}

// A class named by the row is taken only if it exists and has the initializer makeCell sends.
// Otherwise the choice falls back to the row's type, so a wrong name still yields a usable cell.
Class cellClassFor(PSSpecifier* s) {
    std::string named = propertyText(s, "cellClass");
    if (!named.empty())
        if (Class c = lookUpClass(named); c && methodTypeEncoding(c, "initWithStyle:reuseIdentifier:specifier:"_sel))
            return c;
    switch (s->cellType) {
        case PSSwitchCell: return cls("PSSwitchTableCell");
        case PSSliderCell: return cls("PSSliderTableCell");
        case PSEditTextCell: case PSSecureEditTextCell: case PSEditTextViewCell: return cls("PSEditableTableCell");
        case PSSegmentCell: return cls("PSSegmentTableCell");
        default: return cls("PSTableCell");
    }
}

// The value style has the trailing detail label that setCellValue writes to. A cell class may
// overrule the choice, as the account cell does.
long cellStyleFor(PSSpecifier* s) {
    switch (s->cellType) {
        case PSTitleValueCell: case PSLinkListCell: case PSListItemCell: return UITableViewCellStyleValue1;
        default: return UITableViewCellStyleDefault;
    }
}

}  // namespace

id makeCell(id specifier, id) {
    PSSpecifier* s = asSpecifier(specifier);
    if (!s) return nullptr;
    id fresh = send<id>(cellClassFor(s), "alloc"_sel);
    return autorelease(send<id>(fresh, "initWithStyle:reuseIdentifier:specifier:"_sel, cellStyleFor(s),
                                            static_cast<id>(nullptr), specifier));
}

void refreshCell(id cell, id value) {
    // A row's cellClass needs only the initializer to be accepted, so the cell may not answer
    // setValue: at all.
    if (respondsTo(cell, "setValue:"_sel)) send(cell, "setValue:"_sel, value);
}

// Must run before makeCell, which finds these classes by name, and after UITableViewCell is
// registered. PSTableCell comes first because the others name it as their superclass.
void registerCells() {
    Class table = defineCellClass("PSTableCell", "UITableViewCell", {"_specifier", "_control"});
    ClassDef<ui::UIView>(table)
        .method<initCellWithSpecifier>("initWithStyle:reuseIdentifier:specifier:")
        .method<cellSpecifier>("specifier")
        .method<setCellSpecifier>("setSpecifier:")
        .method<cellControl>("control")
        .method<cellTitleLabel>("titleLabel")
        .method<refreshContents>("refreshCellContentsWithSpecifier:")
        .method<setCellValue>("setValue:")
        .method<handleTap>("_handleTap:")
        .method<layoutTableCell>("layoutSubviews");

    // Adds no ivars and no layout: _specifier and _control are inherited, and the switch sits in
    // the accessory view.
    ClassDef<ui::UIView>(defineCellClass("PSSwitchTableCell", "PSTableCell", {}))
        .method<initSwitchCell>("initWithStyle:reuseIdentifier:specifier:")
        .method<setSwitchValue>("setValue:")
        .method<switchChanged>("controlChanged:");

    ClassDef<ui::UIView>(defineCellClass("PSSliderTableCell", "PSTableCell", {"_valueLabel"}))
        .method<initSliderCell>("initWithStyle:reuseIdentifier:specifier:")
        .method<refreshSlider>("refreshCellContentsWithSpecifier:")
        .method<setSliderCellValue>("setValue:")
        .method<sliderChanged>("controlChanged:")
        .method<layoutSliderCell>("layoutSubviews");

    ClassDef<ui::UIView>(defineCellClass("PSEditableTableCell", "PSTableCell", {}))
        .method<initEditableCell>("initWithStyle:reuseIdentifier:specifier:")
        .method<refreshEditable>("refreshCellContentsWithSpecifier:")
        .method<setEditableValue>("setValue:")
        .method<editingEnded>("controlChanged:")
        .method<layoutEditableCell>("layoutSubviews");

    ClassDef<ui::UIView>(defineCellClass("PSSegmentTableCell", "PSTableCell", {}))
        .method<initSegmentCell>("initWithStyle:reuseIdentifier:specifier:")
        .method<refreshSegments>("refreshCellContentsWithSpecifier:")
        .method<setSegmentValue>("setValue:")
        .method<segmentChanged>("controlChanged:")
        .method<layoutSegmentCell>("layoutSubviews");

    // Keeps the inherited setValue: and tap handling, since the row has no control and its texts
    // come from the specifier's properties.
    ClassDef<ui::UIView>(defineCellClass("PSUIAppleAccountCell", "PSTableCell", {"_nameLabel", "_subtitleLabel"}))
        .method<initAccountCell>("initWithStyle:reuseIdentifier:specifier:")
        .method<refreshAccount>("refreshCellContentsWithSpecifier:")
        .method<layoutAccountCell>("layoutSubviews");
}

}  // namespace prefs
