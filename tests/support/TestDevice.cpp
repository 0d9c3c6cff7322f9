// The test device (see TestDevice.h).
#include "TestDevice.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Device.h"
#include "Foundation.h"
#include "Install.h"
#include "LoadReport.h"
#include "PropertyList.h"
#include "Registration.h"
#include "Values.h"

namespace testing_device {

namespace fs = std::filesystem;

// mkdtemp writes the folder's final name over the X's in pattern, so root_ is taken from it
// afterwards. The root has to be prepared before packages can go in.
TestDevice::TestDevice() {
    std::string pattern = (fs::temp_directory_path() / "ardent-device-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a device root");
    root_ = pattern;
    sim::prepareDeviceRoot(root_);
    std::string refused = sim::installBuildPackagesIfNew();
    if (!refused.empty()) throw std::runtime_error("the build's package was refused: " + refused);
}

TestDevice::~TestDevice() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TestDevice::hostPath(const std::string& devicePath) const {
    // The root is held by the device namespace and not by this object, so it is set again before
    // each lookup.
    device::setRoot(root_);
    return device::hostPath(devicePath).value();
}

void TestDevice::writeSettings(std::initializer_list<std::pair<const char*, Value>> values) const {
    writeSettings(std::vector<std::pair<std::string, Value>>(values.begin(), values.end()));
}

// Each value is a function that makes its object, called only in the child once Foundation is
// registered there. The child sends back the finished plist and the parent writes it to disk.
void TestDevice::writeSettings(const std::vector<std::pair<std::string, Value>>& copied) const {
    std::string bytes = inChild([&] {
        ns::registerFoundation();
        rt::AutoreleasePool pool;
        ns::NSDictionary* settings = ns::makeMutableDictionary();
        for (auto& [key, make] : copied) settings->set(ns::makeString(key), make());
        auto plist = ns::writePropertyList(settings, ns::PlistFormat::binary);
        // Copied into a plain string while the pool still lives.
        return std::string(plist.begin(), plist.end());
    });
    writeSettingsBytes(bytes);
}

// Replaces the whole file with the bytes as they are, so a test can also store something that is
// no property list.
void TestDevice::writeSettingsBytes(const std::string& bytes) const {
    fs::path file = root_ / "var/mobile/Library/Preferences/com.quillworks.ardent4.prefs.plist";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs work in a forked copy of the test process and returns its string through a pipe. Whatever
// work changes in memory, such as registered classes or the root, ends with the child.
std::string TestDevice::inChild(const std::function<std::string()>& work) const {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe");
    // Text still in stdio buffers would be copied by fork and could come out twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        device::setRoot(root_);
        std::string result;
        int status = 0;
        try {
            result = work();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
            status = 3;
        }
        // write may take only part of a long result, so it goes on from where the last one
        // stopped.
        for (size_t done = 0; done < result.size();) {
            ssize_t n = write(pipeEnds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        close(pipeEnds[1]);
        _exit(status);
    }
    // Unless the parent closes its writing end, the loop below never sees the end of the pipe.
    close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal, an exception (status 3) or any other non-zero exit throws here, with what the
    // child wrote as the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the simulated process failed: " + out);
    return out;
}

// Each call boots in a fresh child, so only the report's JSON text comes back and one boot leaves
// no loaded state for the next.
nlohmann::json TestDevice::bootAndReport(const sim::ProcessSpec& spec) const {
    return nlohmann::json::parse(inChild([&] {
        sim::bootProcess(spec);
        return sim::loadReportJson(sim::loadReport());
    }));
}

TestDevice::Value boolean(bool v) { return [v] { return ns::boolNumber(v); }; }
TestDevice::Value integer(long v) { return [v] { return ns::integerNumber(v); }; }
TestDevice::Value real(double v) { return [v] { return ns::doubleNumber(v); }; }
// Only the pointer is kept, so the characters must outlive the returned function, as a literal's
// do.
TestDevice::Value text(const char* v) { return [v] { return ns::str(v); }; }
TestDevice::Value strings(std::initializer_list<const char*> v) {
    // The list's own array ends with the caller's expression, so the pointers are copied into a
    // vector the function can hold.
    std::vector<const char*> items(v);
    return [items] {
        rt::id list = rt::send<rt::id>(rt::lookUpClass("NSMutableArray"), "array");
        for (const char* s : items) rt::send(list, "addObject:", ns::str(s));
        return list;
    };
}

// A file that cannot be opened gives "", just as an empty one does.
std::string hostFileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two snapshots compared show what was added, removed or changed between them. A root that cannot
// be opened gives an empty map.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = fs::relative(it->path(), root).string();
        // Links are tested first because is_directory() follows them and would record a link to a
        // folder as a folder.
        if (it->is_symlink()) entries[name] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) entries[name] = "(folder)";
        else {
            // std::hash need only be stable within one run, so snapshots are for comparing inside
            // one test process.
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream contents;
            contents << in.rdbuf();
            // Size and hash keep a failure's report short.
            entries[name] = std::to_string(contents.str().size()) + " bytes, hash " +
                            std::to_string(std::hash<std::string>()(contents.str()));
        }
    }
    return entries;
}

sim::ProcessSpec springBoard() { return *sim::presetProcess("SpringBoard"); }
sim::ProcessSpec app(const std::string& name, const std::string& path) { return sim::customProcess(name, path); }

}  // namespace testing_device
