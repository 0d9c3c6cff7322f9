// NSFileManager over device paths. Every path is resolved below the device
// root (device::hostPath); a refused path behaves as a missing file.
//
// Failures hand back an NSError in the Cocoa domain through the error
// out-parameter when one is given: 4 no such file (removal), 260 no such
// file (reading), 257 no permission, 512 and 256 other write and read
// failures, 516 already exists.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "Device.h"
#include "Foundation.h"
#include "FoundationParts.h"
#include "PropertyList.h"

namespace ns {

using namespace rt;

namespace {

namespace fs = std::filesystem;

// The underlying type is long, so the codes pass straight into the code parameter of fail.
enum CocoaError : long {
    kNoSuchFile = 4,
    kFileReadUnknown = 256,
    kFileReadNoPermission = 257,
    kFileReadNoSuchFile = 260,
    kFileWriteUnknown = 512,
    kFileWriteFileExists = 516,
};

// Writes nothing when the caller passed a null error. Success paths never come here, so the
// caller's variable then keeps its old value and only the return value tells success from failure.
void fail(id* error, long code, const std::string& path, const std::string& what) {
    if (error) *error = makeError("NSCocoaErrorDomain", code, "\u201C" + path + "\u201D " + what);
}

// Comparing with std::errc matches the portable condition rather than one system's number.
// Anything else, such as listing a plain file, becomes 256.
long readErrorCode(const std::error_code& ec) {
    if (ec == std::errc::no_such_file_or_directory) return kFileReadNoSuchFile;
    if (ec == std::errc::permission_denied) return kFileReadNoPermission;
    return kFileReadUnknown;
}

// Lists one level only and returns bare names, not paths.
id contentsOfDirectory(id, SEL, id path, id* error) {
    const std::string& devicePath = stringValue(path);
    std::optional<fs::path> host = device::hostPath(devicePath);
    // A refused path starts out with an error set, so it skips the loop and leaves through the
    // same failure branch, with code 260.
    std::error_code ec = host ? std::error_code{} : std::make_error_code(std::errc::no_such_file_or_directory);
    std::vector<std::string> names;
    // The ec forms of the constructor and increment keep failures from throwing. An error midway
    // discards the names already gathered instead of returning a partial list.
    if (host)
        for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
    if (ec) {
        fail(error, readErrorCode(ec), devicePath, "couldn\u2019t be opened.");
        return nullptr;
    }
    // Directory iteration has no specified order, so sorting by byte value makes the result
    // repeatable.
    std::sort(names.begin(), names.end());
    std::vector<Ref<>> items;
    for (const std::string& name : names) items.emplace_back(makeString(name));
    return makeArray(std::move(items));
}

bool fileExists(id, SEL, id path) {
    std::optional<fs::path> host = device::hostPath(stringValue(path));
    std::error_code ec;
    return host && fs::exists(*host, ec);
}

bool fileExistsIsDirectory(id, SEL, id path, bool* isDirectory) {
    std::optional<fs::path> host = device::hostPath(stringValue(path));
    std::error_code ec;
    // A default file_status has type none, which counts as not existing.
    fs::file_status status = host ? fs::status(*host, ec) : fs::file_status{};
    bool exists = host && fs::exists(status);
    // Written even for a missing path, where it becomes false.
    if (isDirectory) *isDirectory = exists && fs::is_directory(status);
    return exists;
}

bool createDirectory(id, SEL, id path, bool intermediates, id /*attributes*/, id* error) {
    const std::string& devicePath = stringValue(path);
    std::optional<fs::path> host = device::hostPath(devicePath);
    if (!host) {
        fail(error, kFileWriteUnknown, devicePath, "couldn\u2019t be created.");
        return false;
    }
    std::error_code ec;
    // With intermediates, a folder that already exists is a success; without them it fails with
    // 516, and a missing parent fails with 512.
    if (intermediates) {
        fs::create_directories(*host, ec);
        if (!ec && fs::is_directory(*host, ec)) return true;
    } else if (fs::create_directory(*host, ec)) {
        return true;
    } else if (!ec) {
        ec = std::make_error_code(std::errc::file_exists);  // create_directory reports an existing folder as no error
    }
    fail(error, ec == std::errc::file_exists ? kFileWriteFileExists : kFileWriteUnknown, devicePath,
         "couldn\u2019t be created.");
    return false;
}

bool removeItem(id, SEL, id path, id* error) {
    const std::string& devicePath = stringValue(path);
    std::optional<fs::path> host = device::hostPathOfEntry(devicePath);
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link still counts as present. The
    // device root is refused as if it were missing.
    if (!host || !fs::exists(fs::symlink_status(*host, ec)) || *host == device::root()) {
        fail(error, kNoSuchFile, devicePath, "couldn\u2019t be removed.");
        return false;
    }
    // Removes a folder with all its contents but does not follow links. A failure partway can
    // leave some entries already deleted.
    fs::remove_all(*host, ec);
    if (ec) fail(error, ec == std::errc::permission_denied ? kFileReadNoPermission : kFileWriteUnknown, devicePath,
                 "couldn\u2019t be removed.");
    return !ec;
}

// There is no error parameter, so every failed read looks alike: null. A successful read of zero
// bytes still goes through makeData.
id contentsAtPath(id, SEL, id path) {
    std::optional<std::vector<uint8_t>> bytes = readDeviceFile(stringValue(path), device::FileKind::data);
    return bytes ? makeData(std::move(*bytes)) : nullptr;
}

// The static is set on the first call, so the class must be registered before then; later calls
// return the same object.
id defaultManager() {
    static id shared = allocInstance(lookUpClass("NSFileManager"));
    return shared;
}

}  // namespace

// The lookup makes a repeated call harmless. Each function's parameters after id and SEL must
// follow the order of the colons in its selector.
void registerFileManager() {
    if (lookUpClass("NSFileManager")) return;
    ClassDef<Object>("NSFileManager", "NSObject")
        .classMethod<defaultManager>("defaultManager")
        .method<contentsOfDirectory>("contentsOfDirectoryAtPath:error:")
        .method<fileExists>("fileExistsAtPath:")
        .method<fileExistsIsDirectory>("fileExistsAtPath:isDirectory:")
        .method<createDirectory>("createDirectoryAtPath:withIntermediateDirectories:attributes:error:")
        .method<removeItem>("removeItemAtPath:error:")
        .method<contentsAtPath>("contentsAtPath:");
}

}  // namespace ns
