// Boxing by type encoding (see Boxing.h).
#include "Boxing.h"

#include <cstring>
#include <map>

namespace ns {

using namespace rt;

namespace {

// Made on first use, so a registration may come at any time, even before main. The key is the
// structure's full type encoding.
std::map<std::string, StructBoxing>& structs() {
    static auto* table = new std::map<std::string, StructBoxing>;
    return *table;
}

// The result encoding: everything before the receiver's "@:".
std::string resultType(const char* types) {
    // Right only for methods without arguments, whose encoding ends in "@:": "B@:" gives "B", and
    // "@@:" gives "@".
    std::string_view t(types);
    return std::string(t.substr(0, t.size() - 2));
}

// The one argument's encoding: everything after "@:".
std::string argumentType(const char* types) {
    std::string_view t(types);
    // For a setter such as "v@:B" this leaves "B". Without "@:" the result is empty, which matches
    // no type in callSetterUnboxed, so the setter is not called.
    size_t at = t.find("@:");
    return at == std::string_view::npos ? "" : std::string(t.substr(at + 2));
}

// Never returns, which is why callGetterBoxed can end with it and have no result of its own.
[[noreturn]] void cannotBox(id object, SEL sel, const std::string& type) {
    raise("NSInvalidArgumentException", std::string("-[") + className(classOf(object)) + " " + selectorName(sel) +
                                            "]: a value of type " + type + " cannot be boxed");
}

double numberAsDouble(id value) { return send<double>(value, "doubleValue"_sel); }
long numberAsLong(id value) { return send<long>(value, "integerValue"_sel); }

// Sends nothing unless value is a number. It is read as a double or a long, then cast to T, so
// that the setter receives an argument of exactly its own type.
template <class T>
bool setScalar(id object, SEL setter, id value) {
    if (!isNumber(value)) return false;
    if constexpr (std::is_floating_point_v<T>) send(object, setter, T(numberAsDouble(value)));
    else if constexpr (std::is_same_v<T, bool>) send(object, setter, send<bool>(value, "boolValue"_sel));
    else send(object, setter, T(numberAsLong(value)));
    return true;
}

// p must point to a value of the type that the encoding names, since each line reads that type's
// size. A null result means "not a scalar", and ivarBoxed then tries the structures.
id boxScalar(const std::string& type, const void* p) {
    if (type == "B") return makeBool(*static_cast<const bool*>(p));
    if (type == "c") return makeInteger(*static_cast<const signed char*>(p));
    if (type == "C") return makeInteger(*static_cast<const unsigned char*>(p));
    if (type == "s") return makeInteger(*static_cast<const short*>(p));
    if (type == "S") return makeInteger(*static_cast<const unsigned short*>(p));
    if (type == "i") return makeInteger(*static_cast<const int*>(p));
    if (type == "I") return makeInteger(*static_cast<const unsigned*>(p));
    if (type == "q") return makeInteger(*static_cast<const long*>(p));
    if (type == "Q") return makeInteger((long long)*static_cast<const unsigned long*>(p));
    if (type == "f") return makeFloat(*static_cast<const float*>(p));
    if (type == "d") return makeDouble(*static_cast<const double*>(p));
    return nullptr;
}

}  // namespace

// Registering the same encoding again replaces the earlier entry.
void registerStructBoxingFor(const std::string& types, StructBoxing boxing) { structs()[types] = boxing; }

// The pointer stays valid while other structures are registered, because a map does not move its
// entries.
const StructBoxing* structBoxing(const std::string& types) {
    auto it = structs().find(types);
    return it == structs().end() ? nullptr : &it->second;
}

// Each encoding needs its own send, because the calling convention returns floats, integers and
// structures in different places; a call made with the wrong result type would read the wrong one.
id callGetterBoxed(id object, SEL getter, const char* types) {
    std::string type = resultType(types);
    if (type == "@" || type == "@?") return send<id>(object, getter);
    if (type == "#") return send<Class>(object, getter);
    if (type == "B") return makeBool(send<bool>(object, getter));
    if (type == "c") return makeInteger(send<signed char>(object, getter));
    if (type == "C") return makeInteger(send<unsigned char>(object, getter));
    if (type == "s") return makeInteger(send<short>(object, getter));
    if (type == "S") return makeInteger(send<unsigned short>(object, getter));
    if (type == "i") return makeInteger(send<int>(object, getter));
    if (type == "I") return makeInteger(send<unsigned>(object, getter));
    if (type == "q") return makeInteger(send<long>(object, getter));
    if (type == "Q") return makeInteger((long long)send<unsigned long>(object, getter));
    if (type == "f") return makeFloat(send<float>(object, getter));
    if (type == "d") return makeDouble(send<double>(object, getter));
    // A null C string becomes a null object, not an empty string.
    if (type == "*") {
        const char* s = send<const char*>(object, getter);
        return s ? makeString(s) : nullptr;
    }
    if (const StructBoxing* b = structBoxing(type)) return b->callGetter(object, getter);
    cannotBox(object, getter, type);
}

bool callSetterUnboxed(id object, SEL setter, const char* types, id value) {
    std::string type = argumentType(types);
    // Objects and blocks pass as they are, null included, with no check of their class.
    if (type == "@" || type == "@?") { send(object, setter, value); return true; }
    if (type == "B") return setScalar<bool>(object, setter, value);
    if (type == "c") return setScalar<signed char>(object, setter, value);
    if (type == "i") return setScalar<int>(object, setter, value);
    if (type == "I") return setScalar<unsigned>(object, setter, value);
    if (type == "q") return setScalar<long>(object, setter, value);
    if (type == "Q") return setScalar<unsigned long>(object, setter, value);
    if (type == "f") return setScalar<float>(object, setter, value);
    if (type == "d") return setScalar<double>(object, setter, value);
    if (const StructBoxing* b = structBoxing(type)) {
        if (!isKindOf(value, lookUpClass("NSValue"))) return false;
        auto* v = static_cast<NSValue*>(value);
        // callSetter reads the bytes as the registered structure and checks nothing itself, so
        // both encoding and size must match first. Two structures of equal size but different
        // encodings are not exchanged.
        if (v->types != type || v->bytes.size() != b->size) return false;
        b->callSetter(object, setter, v->bytes.data());
        return true;
    }
    return false;
}

id ivarBoxed(id object, const Ivar& ivar) {
    // A variable with its own reader goes through it; the steps below read raw memory and know
    // only scalars and registered structures.
    if (ivar.readObject) return ivar.readObject(object, ivar);
    const void* p = ivar.address(object);
    if (id boxed = boxScalar(ivar.types, p)) return boxed;
    // The variable's encoding says nothing of its size in bytes, so that comes from the
    // registration.
    if (const StructBoxing* b = structBoxing(ivar.types)) return makeValue(ivar.types, p, b->size);
    raise("NSInvalidArgumentException", "the variable " + ivar.name + " of type " + ivar.types + " cannot be boxed");
}

bool setIvarUnboxed(id object, const Ivar& ivar, id value) {
    if (ivar.writeObject) {
        ivar.writeObject(object, ivar, value);
        return true;
    }
    return false;  // scalar variables are written through their setters only
}

}  // namespace ns
