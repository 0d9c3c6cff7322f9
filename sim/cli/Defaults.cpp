// `ardsim defaults` (see Defaults.h).
#include "Defaults.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Device.h"
#include "Foundation.h"
#include "Values.h"

namespace sim {

using namespace ns;

namespace {

// Input that is refused before the device is changed; defaults turns it into status 2.
struct BadInput {
    std::string message;
};

// A domain or key that does not exist, or a write the device did not keep.
struct NotDone {
    std::string message;
};

constexpr std::string_view kExtension = ".plist";
// The limit covers name and extension together: 255 less the 6 characters of ".plist" leaves 249
// for the domain.
constexpr size_t kMaxFileName = 255;

// Keeps domainPath inside the Preferences folder. A slash would lead to another folder, the
// leading-dot rule covers "." and "..", and a NUL would cut the path short wherever it is read as
// a C string.
bool isPlainName(const std::string& domain) {
    return !domain.empty() && domain.front() != '.' && domain.find('/') == std::string::npos &&
           domain.find('\0') == std::string::npos;
}

std::string domainPath(const std::string& domain) { return "/var/mobile/Library/Preferences/" + domain + std::string(kExtension); }

// Why the domain's file cannot take a write, as far as can be seen from here.
std::string whyUnwritable(const std::string& domain) {
    std::optional<std::filesystem::path> host = device::hostPath(domainPath(domain));
    if (!host) return "its path does not resolve (a link loop?)";
    std::error_code ec;
    // The folder test follows links while the status below describes the entry itself. A missing
    // file passes both tests and gets the general reason at the end.
    if (std::filesystem::is_directory(*host, ec)) return "it is a folder";
    auto status = std::filesystem::symlink_status(*host, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return "it is not a regular file";
    return "the file could not be replaced";
}

id suite(const std::string& domain) {
    return autorelease(send<id>(send<id>(lookUpClass("NSUserDefaults"), "alloc"_sel), "initWithSuiteName:"_sel, str(domain)));
}

bool domainExists(const std::string& domain) {
    return send<bool>(send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel), "fileExistsAtPath:"_sel,
                      str(domainPath(domain)));
}

std::string lowercased(std::string s) {
    // The cast matters: std::tolower is undefined for the negative values a plain char can hold.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

id parseBool(const std::string& text) {
    std::string word = lowercased(text);
    if (word == "yes" || word == "true" || word == "1") return boolNumber(true);
    if (word == "no" || word == "false" || word == "0") return boolNumber(false);
    throw BadInput{"-bool takes YES or NO, not '" + text + "'"};
}

id parseInteger(const std::string& text) {
    char* end = nullptr;
    // errno is cleared because strtol sets it on overflow but never resets it. The empty text
    // needs its own test, since strtol then returns 0 with end at the terminator; "12abc" is
    // caught by *end.
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno == ERANGE) throw BadInput{"-int takes a whole number, not '" + text + "'"};
    return integerNumber(value);
}

id parseReal(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // strtod reads "inf" and "nan" as numbers, hence the isfinite test; "1e400" overflows and is
    // caught by ERANGE.
    if (text.empty() || *end || errno == ERANGE || !std::isfinite(value))
        throw BadInput{"-float takes a finite number, not '" + text + "'"};
    return doubleNumber(value);
}

// The value of a write: "-type value", "-array values...", or a bare string.
id parseValue(const std::vector<std::string>& words) {
    if (words.empty()) throw BadInput{"defaults write needs a value"};
    const std::string& flag = words[0];
    // This type alone takes a number of values, including none: a bare "-array" stores an empty
    // list.
    if (flag == "-array") {
        id list = send<id>(lookUpClass("NSMutableArray"), "array"_sel);
        for (size_t i = 1; i < words.size(); ++i) send(list, "addObject:"_sel, str(words[i]));
        return list;
    }
    // A dash followed by a digit or a dot is a value and not a type, so "-5" and "-.5" are stored
    // as strings, as is a lone "-". Text such as "-bool" can be stored by way of -string.
    if (flag.size() > 1 && flag[0] == '-' && !std::isdigit(static_cast<unsigned char>(flag[1])) && flag[1] != '.') {
        if (words.size() != 2) throw BadInput{flag + " takes exactly one value"};
        if (flag == "-bool" || flag == "-boolean") return parseBool(words[1]);
        if (flag == "-int" || flag == "-integer") return parseInteger(words[1]);
        if (flag == "-float") return parseReal(words[1]);
        if (flag == "-string") return str(words[1]);
        throw BadInput{"unknown value type " + flag};
    }
    if (words.size() != 1) throw BadInput{"a plain value is one word; quote it or give a type"};
    return str(flag);
}

void checkDomainExists(const std::string& domain) {
    if (!domainExists(domain)) throw NotDone{"domain " + domain + " does not exist"};
}

NotDone missingPair(const std::string& domain, const std::string& key) {
    return NotDone{"the pair (" + domain + ", " + key + ") does not exist"};
}

std::string read(const std::string& domain, const std::optional<std::string>& key) {
    checkDomainExists(domain);
    id all = send<id>(suite(domain), "dictionaryRepresentation"_sel);
    // Without a key the whole dictionary is the value, and describe prints it the same way.
    id value = key ? send<id>(all, "objectForKey:"_sel, str(*key)) : all;
    if (!value) throw missingPair(domain, *key);
    return describe(value) + "\n";
}

// The write is read back: the preferences store says nothing when it fails.
void write(const std::string& domain, const std::string& key, const std::vector<std::string>& words) {
    // Parsed before the suite is opened, so a bad value throws with nothing written.
    id value = parseValue(words);
    id defaults = suite(domain);
    if (!defaults) throw BadInput{"the domain " + domain + " cannot be written"};
    send(defaults, "setObject:forKey:"_sel, value, str(key));
    if (!equal(send<id>(defaults, "objectForKey:"_sel, str(key)), value))
        throw NotDone{"cannot write " + domainPath(domain) + ": " + whyUnwritable(domain)};
}

void remove(const std::string& domain, const std::optional<std::string>& key) {
    checkDomainExists(domain);
    if (key) {
        id defaults = suite(domain);
        // Looked up first so that an absent key ends in status 1 and not in a removal that changes
        // nothing.
        if (!send<id>(defaults, "objectForKey:"_sel, str(*key))) throw missingPair(domain, *key);
        send(defaults, "removeObjectForKey:"_sel, str(*key));
        return;
    }
    // Without a key the domain's file itself is deleted, so a later read finds no domain.
    send<bool>(send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel), "removeItemAtPath:error:"_sel,
               str(domainPath(domain)), static_cast<id*>(nullptr));
}

// What the command prints on success.
std::string dispatch(const std::vector<std::string>& args) {
    if (args.size() < 2) throw BadInput{"usage: defaults read|write|delete DOMAIN [KEY] [VALUE]"};
    const std::string& verb = args[0];
    const std::string& domain = args[1];
    // Both name checks come before the verb is looked at, because each verb builds a path or a
    // suite from the domain.
    if (!isPlainName(domain)) throw BadInput{"'" + domain + "' is not a domain name"};
    if (domain.size() + kExtension.size() > kMaxFileName)
        throw BadInput{"a domain name is at most " + std::to_string(kMaxFileName - kExtension.size()) + " characters"};
    std::optional<std::string> key;
    if (args.size() > 2) key = args[2];
    if (verb == "read") {
        if (args.size() > 3) throw BadInput{"defaults read takes a domain and at most one key"};
        return read(domain, key);
    }
    if (verb == "write") {
        if (!key) throw BadInput{"defaults write needs a key and a value"};
        // A key means at least three arguments, so begin() + 3 is at most end(). With exactly
        // three the list is empty and parseValue refuses it.
        write(domain, *key, std::vector<std::string>(args.begin() + 3, args.end()));
        return "";
    }
    if (verb == "delete") {
        if (args.size() > 3) throw BadInput{"defaults delete takes a domain and at most one key"};
        remove(domain, key);
        return "";
    }
    throw BadInput{"unknown defaults command '" + verb + "' (read, write or delete)"};
}

}  // namespace

DefaultsOutcome defaults(const std::vector<std::string>& arguments) {
    // The pool outlives dispatch, and what leaves this function is plain std::string, so no result
    // depends on an object the pool releases.
    rt::AutoreleasePool pool;
    try {
        return {0, dispatch(arguments), ""};
    } catch (const NotDone& failed) {
        return {1, "", failed.message};
    } catch (const BadInput& bad) {
        return {2, "", bad.message};
    }
}

int runDefaults(const std::vector<std::string>& arguments) {
    DefaultsOutcome outcome = defaults(arguments);
    // Results go to stdout and reasons to stderr, so the output of a read can be piped on its own.
    std::fputs(outcome.printed.c_str(), stdout);
    if (!outcome.error.empty()) std::fprintf(stderr, "ardsim: %s\n", outcome.error.c_str());
    return outcome.status;
}

}  // namespace sim
