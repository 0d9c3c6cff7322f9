// The language's functions (see Builtins.h).
#include "Builtins.h"

#include <cmath>

#include "Boxing.h"
#include "RunLoop.h"
#include "Values.h"

namespace console {

namespace {

using rt::Class;
using rt::id;
using rt::operator""_sel;

// Throws an error of the form "NAME needs WANTED, not GOT". It never returns, so code after a
// check can rely on the value.
[[noreturn]] void refuse(Builtin builtin, const std::string& wanted, const Value& got) {
    throw Error(std::string(builtinName(builtin)) + " needs " + wanted + ", not " + brief(got));
}

// A class is an object whose isa is a metaclass. The tests run left to right, each guarding the
// next, and nil is refused here, unlike in objectArgument.
Class classArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object || !value.object || !rt::isMetaclass(value.object->isa))
        refuse(builtin, "a class", value);
    return static_cast<Class>(value.object.get());
}

// nil is an object here: a function of nil answers nil, as a message to nil does.
id objectArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object) refuse(builtin, "an object", value);
    return value.object;
}

std::string stringArgument(Builtin builtin, const Value& value) {
    if (value.kind != Value::Kind::object || !ns::isString(value.object)) refuse(builtin, "a string", value);
    return ns::stringValue(value.object);
}

Value choose(Class cls) {
    std::vector<rt::Ref<>> instances;
    for (id object : rt::liveInstances(cls)) instances.emplace_back(object);
    return Value::of(ns::makeArray(std::move(instances)));
}

// nil gives nil, but a name that the object's class does not have is an error, so a misspelling is
// not mistaken for a nil value.
Value ivar(id object, const std::string& name) {
    if (!object) return Value::of(nullptr);
    const rt::Ivar* found = rt::ivarNamed(rt::classOf(object), name);
    if (!found)
        throw Error(std::string(rt::className(rt::classOf(object))) + " has no instance variable named " + name);
    return Value::of(ns::ivarBoxed(object, *found));
}

// Asks through the object's own valueForKey:, so that method decides the answer, where ivar reads
// the variable itself.
Value kvc(id object, const std::string& key) {
    return Value::of(rt::send<id>(object, "valueForKey:"_sel, static_cast<id>(ns::makeString(key))));
}

// Each method the class itself defines, instance methods first: "- layoutSubviews v@: (hooked)".
Value methods(Class cls) {
    std::vector<rt::Ref<>> lines;
    // Class methods are kept on the metaclass, so the same loop runs twice: over the class with "-
    // " and over its metaclass with "+ ".
    for (auto [owner, mark] : {std::pair{cls, "- "}, std::pair{rt::metaclassOf(cls), "+ "}})
        for (const rt::Method& method : owner->methods)
            lines.emplace_back(ns::makeString(mark + std::string(rt::selectorName(method.sel)) + " " + method.types +
                                              (method.replacedByHook ? " (hooked)" : "")));
    return Value::of(ns::makeArray(std::move(lines)));
}

Value advance(const Value& seconds) {
    Number number;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. Both ends, 0 and the longest advance, are accepted.
    if (!numberOf(seconds, number) || !(number.asReal() >= 0 && number.asReal() <= ns::kLongestAdvance))
        refuse(Builtin::advance, "a number of seconds from 0 to " + std::to_string(long(ns::kLongestAdvance)), seconds);
    ns::advanceClock(number.asReal());
    return Value::nothing();
}

void markForLayout(id view) {
    rt::send(view, "setNeedsLayout"_sel);
    rt::Ref<> subviews = rt::send<id>(view, "subviews"_sel);
    unsigned long count = rt::send<unsigned long>(subviews, "count"_sel);
    for (unsigned long i = 0; i < count; ++i) markForLayout(rt::send<id>(subviews, "objectAtIndex:"_sel, i));
}

// The pass the platform runs: the view and every view under it marked, then laid out from the top.
Value layout(id view) {
    // Marking comes first because layoutIfNeeded lays out only what is marked as needing it.
    markForLayout(view);
    rt::send(view, "layoutIfNeeded"_sel);
    return Value::nothing();
}

// ---- the device's channel ----------------------------------------------------------

double numberArgument(Builtin builtin, const Value& value, const char* what) {
    Number number;
    // what is the wording for the error. Infinities and NaN are refused, as JSON has no way to
    // write them.
    if (!numberOf(value, number) || !std::isfinite(number.asReal())) refuse(builtin, what, value);
    return number.asReal();
}

// The request as the channel takes it, its answer; what the device refused, an error.
nlohmann::json ask(const DeviceChannel& device, Builtin builtin, nlohmann::json request) {
    if (!device.request) throw Error(std::string(builtinName(builtin)) + " needs a device, and this console has none");
    nlohmann::json answer = device.request(request);
    // An answer without ok counts as refused, so what is returned from here was accepted by the
    // device.
    if (!answer.value("ok", false)) throw Error(answer.value("error", std::string("the device refused")));
    return answer;
}

// A JSON value as the console's values: dictionaries, arrays, strings, numbers, Booleans, NSNull.
id objectOf(const nlohmann::json& j) {
    // Containers are filled by recursion: {"a": [1, true]} becomes a dictionary whose a holds an
    // array of an integer and a Boolean.
    if (j.is_object()) {
        id dictionary = ns::makeMutableDictionary();
        for (const auto& [key, value] : j.items())
            rt::send(dictionary, "setObject:forKey:"_sel, objectOf(value), static_cast<id>(ns::makeString(key)));
        return dictionary;
    }
    if (j.is_array()) {
        std::vector<rt::Ref<>> items;
        for (const nlohmann::json& item : j) items.emplace_back(objectOf(item));
        return ns::makeArray(std::move(items));
    }
    if (j.is_string()) return ns::makeString(j.get<std::string>());
    if (j.is_boolean()) return ns::makeBool(j.get<bool>());
    // Integers are asked for before numbers in general, since is_number is true for them as well
    // and 1 would become a double.
    if (j.is_number_integer()) return ns::makeInteger(j.get<long long>());
    if (j.is_number()) return ns::makeDouble(j.get<double>());
    // JSON null ends up here and becomes the NSNull object, so that it keeps its place in an array
    // or dictionary.
    return rt::send<id>(rt::lookUpClass("NSNull"), "null"_sel);
}

// What a touch landed on and did, as the channel answers it.
Value landing(const nlohmann::json& answer) {
    // Only hit and did are passed on. A key the answer lacks is left out, so the dictionary may be
    // empty.
    nlohmann::json report = nlohmann::json::object();
    for (const char* key : {"hit", "did"})
        if (answer.contains(key)) report[key] = answer[key];
    return Value::of(objectOf(report));
}

// Where a touch lands on a view, a label, or a point {x, y}: the request's keys for it.
nlohmann::json place(Builtin builtin, const Value& target, const DeviceChannel& device) {
    if (target.kind == Value::Kind::structure) {
        if (target.fields.size() != 2) refuse(builtin, "a point {x, y}", target);
        return {{"x", numberArgument(builtin, target.fields[0], "a point {x, y}")},
                {"y", numberArgument(builtin, target.fields[1], "a point {x, y}")}};
    }
    // A string is sent as a label, without coordinates; swipe tells this case by the missing x.
    if (target.kind == Value::Kind::object && ns::isString(target.object)) return {{"label", ns::stringValue(target.object)}};
    id view = objectArgument(builtin, target);
    // A nil view, a channel that gives no frames and a view without a frame all end in the error
    // below.
    auto frame = view && device.screenFrame ? device.screenFrame(view) : std::nullopt;
    if (!frame) throw Error(std::string(builtinName(builtin)) + ": " + brief(target) + " is not on the screen");
    // The middle of the frame, held as x, y, width, height: {20, 100, 60, 40} gives x 20 + 30 = 50
    // and y 100 + 20 = 120.
    return {{"x", (*frame)[0] + (*frame)[2] / 2}, {"y", (*frame)[1] + (*frame)[3] / 2}};
}

Value tap(const std::vector<Value>& arguments, const DeviceChannel& device) {
    nlohmann::json request{{"request", "tap"}};
    // Two arguments are bare coordinates, as in tap(100, 200); otherwise the first is a target for
    // place to work out.
    if (arguments.size() == 2)
        request.update({{"x", numberArgument(Builtin::tap, arguments[0], "x and y")},
                        {"y", numberArgument(Builtin::tap, arguments[1], "x and y")}});
    else
        request.update(place(Builtin::tap, arguments[0], device));
    return landing(ask(device, Builtin::tap, request));
}

Value press(const std::vector<Value>& arguments, const DeviceChannel& device) {
    // A press is a tap request with a duration. The second argument is the seconds, so a point has
    // to come as {x, y}.
    nlohmann::json request{{"request", "tap"}, {"duration", numberArgument(Builtin::press, arguments[1], "seconds")}};
    request.update(place(Builtin::press, arguments[0], device));
    return landing(ask(device, Builtin::press, request));
}

Value swipe(const std::vector<Value>& arguments, const DeviceChannel& device) {
    nlohmann::json from = place(Builtin::swipe, arguments[0], device), to = place(Builtin::swipe, arguments[1], device);
    // Both ends need coordinates, so a label given as a string is refused here, before the device
    // is asked.
    if (!from.contains("x") || !to.contains("x")) throw Error("swipe goes from a point or view to another");
    nlohmann::json request{{"request", "swipe"}, {"x1", from["x"]}, {"y1", from["y"]}, {"x2", to["x"]}, {"y2", to["y"]}};
    if (arguments.size() == 3) request["duration"] = numberArgument(Builtin::swipe, arguments[2], "seconds");
    return landing(ask(device, Builtin::swipe, request));
}

Value button(const std::vector<Value>& arguments, const DeviceChannel& device) {
    nlohmann::json request{{"request", "button"}, {"button", stringArgument(Builtin::button, arguments[0])}};
    if (arguments.size() == 2) request["duration"] = numberArgument(Builtin::button, arguments[1], "seconds");
    // The answer is dropped, but ask still throws when the device refuses.
    ask(device, Builtin::button, request);
    return Value::nothing();
}

Value alertAction(const Value& title, const DeviceChannel& device) {
    ask(device, Builtin::alertAction, {{"request", "alertAction"}, {"title", stringArgument(Builtin::alertAction, title)}});
    return Value::nothing();
}

Value screenshot(const Value& file, const DeviceChannel& device) {
    nlohmann::json answer =
        ask(device, Builtin::screenshot, {{"request", "screenshot"}, {"file", stringArgument(Builtin::screenshot, file)}});
    // Gives back the file named in the answer, not the argument; without one, an empty string.
    return Value::of(ns::makeString(answer.value("file", std::string())));
}

Value battery(const Value& level, const Value& state, const DeviceChannel& device) {
    // Level and state travel in one request. The level is checked first, so if both are wrong the
    // error is about the level.
    ask(device, Builtin::battery,
        {{"request", "device"},
         {"batteryLevel", numberArgument(Builtin::battery, level, "a level from 0 to 100")},
         {"batteryState", stringArgument(Builtin::battery, state)}});
    return Value::nothing();
}

// The keyboard: text into what is being edited, or one of its keys (return, delete).
Value typeOnKeyboard(Builtin builtin, const Value& typed, const DeviceChannel& device) {
    // One word serves as both the request's name and its key: type("hi") sends request text with
    // text hi, and key("return") sends request key with key return.
    const char* field = builtin == Builtin::type ? "text" : "key";
    ask(device, builtin, {{"request", field}, {field, stringArgument(builtin, typed)}});
    return Value::nothing();
}

}  // namespace

// arguments is indexed without a look at its size, so the caller must pass as many as the function
// takes. tap, swipe and button accept differing numbers and count the list themselves.
Value callBuiltin(Builtin builtin, const std::vector<Value>& arguments, const DeviceChannel& device) {
    switch (builtin) {
        case Builtin::choose: return choose(classArgument(builtin, arguments[0]));
        case Builtin::ivar: return ivar(objectArgument(builtin, arguments[0]), stringArgument(builtin, arguments[1]));
        case Builtin::kvc: return kvc(objectArgument(builtin, arguments[0]), stringArgument(builtin, arguments[1]));
        case Builtin::classOf: {
            id object = objectArgument(builtin, arguments[0]);
            return Value::of(object ? rt::classOf(object) : nullptr);
        }
        case Builtin::methods: return methods(classArgument(builtin, arguments[0]));
        case Builtin::advance: return advance(arguments[0]);
        case Builtin::layout: return layout(objectArgument(builtin, arguments[0]));
        case Builtin::tap: return tap(arguments, device);
        case Builtin::press: return press(arguments, device);
        case Builtin::swipe: return swipe(arguments, device);
        case Builtin::button: return button(arguments, device);
        case Builtin::alertAction: return alertAction(arguments[0], device);
        case Builtin::screenshot: return screenshot(arguments[0], device);
        case Builtin::battery: return battery(arguments[0], arguments[1], device);
        case Builtin::type:
        case Builtin::key: return typeOnKeyboard(builtin, arguments[0], device);
    }
    // Reached only by a value that no case names, as each case returns.
    throw Error("unknown function");
}

}  // namespace console
