// The preview of the device after Apply (see Preview.h).
#include "Preview.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Children.h"
#include "Device.h"
#include "PageSurface.h"
#include "PlistJSON.h"
#include "PropertyList.h"
#include "Requests.h"

namespace studio {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs a second device on a copy of the device root, so that waiting changes can be drawn while
// the root's settings stay as they are. settingsAfterApply merges the changes into one file per
// domain; draw then makes the copy if none runs, writes those files into it, brings the device to
// the surface and asks for a frame, skipping what is already shown. draw, tell and end take the
// lock, and the private methods count on its being held.
std::string domainPath(const std::string& domain) { return "/var/mobile/Library/Preferences/" + domain + ".plist"; }

// domainPath pastes the name into a path, so it must stay a single component: "a/b" and ".a" are
// turned down, "a.b" passes.
bool isPlainName(const std::string& domain) {
    return !domain.empty() && domain.front() != '.' && domain.find('/') == std::string::npos &&
           domain.find('\0') == std::string::npos;
}

// The device root's folders made again in the copy, its links copied as
// links and its files copied whole: the device writes some files in place
// (a card's last frame, the pasteboard), so a file shared by a link would
// carry the preview's writes into the device.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::path target = to / it->path().lexically_relative(from);
        fs::file_status status = it->symlink_status(ec);
        // Each entry has its own error code, so a file that cannot be copied is passed over; ec
        // would end the loop.
        std::error_code done;
        // Links are tested first, on a status that does not follow them, so a link to a folder
        // stays a link.
        if (fs::is_symlink(status)) fs::copy_symlink(it->path(), target, done);
        else if (fs::is_directory(status)) fs::create_directory(target, done);
        else if (fs::is_regular_file(status)) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, done);
    }
}

// Writes a file of the copy whole: a temporary beside it, renamed over it.
bool replaceFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The temporary lies in the target's folder because rename cannot cross file systems. mkstemp
    // writes the real name over the six X, which must come last.
    std::string temporary = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) return false;
    // A short write counts as a failure. mkstemp opens the file for its owner alone, hence the
    // wider mode.
    bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fchmod(fd, 0644) == 0;
    // close stands on the left so that it runs even after a failed write.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), file.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

std::map<std::string, std::vector<uint8_t>> settingsAfterApply(const std::vector<PendingChange>& pending) {
    rt::AutoreleasePool pool;
    std::map<std::string, rt::Ref<>> domains;
    for (const PendingChange& p : pending) {
        if (!isPlainName(p.change.domain)) continue;
        // A reference into the map: the first change of a domain fills the slot from the stored
        // file, and later ones add to the same dictionary.
        rt::Ref<>& dictionary = domains[p.change.domain];
        if (!dictionary) {
            auto* fresh = ns::makeMutableDictionary();
            if (rt::id stored = ns::readPropertyListFile(domainPath(p.change.domain)); ns::isDictionary(stored))
                for (const auto& [key, value] : static_cast<ns::NSDictionary*>(stored)->entries) fresh->set(key.get(), value.get());
            dictionary = fresh;
        }
        // A value without a property-list form, such as null, leaves the stored one in place.
        if (rt::id value = valueOfJSON(p.change.value))
            static_cast<ns::NSDictionary*>(dictionary.get())->set(ns::makeString(p.change.key), value);
    }
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& [domain, dictionary] : domains) files[domain] = ns::writePropertyList(dictionary.get(), ns::PlistFormat::binary);
    return files;
}

// The launcher reads runOptions_ and copy_ when it is called, so start must have set both before a
// request goes out. The options stand before the command, as in "--time T run --output-dir F".
Preview::Preview(std::string root, std::string frames)
    : root_(std::move(root)), frames_(std::move(frames)), device_("the preview", [this] {
          std::vector<std::string> args = runOptions_;
          args.insert(args.end(), {"run", "--output-dir", frames_});
          return spawnArdsim(copy_.string(), args);
      }) {}

Preview::~Preview() { end(); }

json Preview::ask(const json& request) { return device_.ask(request); }

void Preview::start(const std::vector<std::string>& runOptions) {
    std::string pattern = (fs::temp_directory_path() / "ardsim-preview-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Refused{500, "the studio has no folder for a preview"};
    folder_ = pattern;
    copy_ = folder_ / "device";
    copyTree(root_, copy_);
    runOptions_ = runOptions;
    // Set only once the copy is made: if no folder can be had, the next draw tries again.
    running_ = true;
    // A new copy holds the root's own settings, so forgetting what was shown makes draw write and
    // navigate afresh.
    shownSettings_.clear();
    shownSurface_.clear();
}

// Each domain's file in the copy, at the place the root's own resolves to;
// a domain no change waits for any more gets the root's file back.
void Preview::writeSettings(const std::map<std::string, std::vector<uint8_t>>& settings) {
    // With the root at /r, a file at /r/p/x.plist gets its place at p/x.plist under copy_.
    auto placeOf = [&](const std::string& domain) -> std::optional<fs::path> {
        std::optional<fs::path> host = device::hostPath(domainPath(domain));
        if (!host) return std::nullopt;
        return copy_ / host->lexically_relative(device::root());
    };
    // If A and B were shown and only A still waits, B's file is restored from the root, or removed
    // when the root has none.
    for (const auto& [domain, bytes] : shownSettings_)
        if (!settings.count(domain))
            if (std::optional<fs::path> place = placeOf(domain)) {
                std::optional<std::vector<uint8_t>> stored = device::readFile(domainPath(domain), device::FileKind::propertyList).bytes;
                std::error_code ec;
                if (stored) replaceFile(*place, *stored);
                else fs::remove(*place, ec);
            }
    for (const auto& [domain, bytes] : settings) {
        std::optional<fs::path> place = placeOf(domain);
        if (!place || !replaceFile(*place, bytes)) throw Refused{500, "the preview's settings could not be written"};
    }
    // Recorded after the last write, so that a refusal above makes the next draw write everything
    // again.
    shownSettings_ = settings;
}

void Preview::draw(const std::map<std::string, std::vector<uint8_t>>& settings, const std::string& surface,
                   const std::vector<std::string>& runOptions, const std::string& file) {
    std::lock_guard<std::mutex> one(lock_);
    if (running_ && runOptions != runOptions_) {
        device_.restart();
        running_ = false;
    }
    if (!running_) start(runOptions);
    AskDevice askPreview = [this](const json& request) { return ask(request); };
    if (settings != shownSettings_) {
        // Read before writeSettings replaces the map. On the first draw after start no settings
        // were shown yet and the respring is left out; later the device already runs on older
        // files.
        bool started = !shownSettings_.empty();
        writeSettings(settings);
        if (started) ask({{"request", "power"}, {"action", "respring"}});
        // A respring leaves the surface, so the device must be brought to it again even if the
        // name is the same.
        shownSurface_.clear();
    }
    if (surface != shownSurface_) {
        bringTo(surface, askPreview);
        shownSurface_ = surface;
    }
    json drawn = ask({{"request", "screenshot"}, {"file", file}});
    // An answer without "ok" counts as a failure.
    if (!drawn.value("ok", false)) throw Refused{500, drawn.value("error", "the preview drew no frame")};
}

void Preview::tell(const json& request) {
    std::lock_guard<std::mutex> one(lock_);
    if (running_) ask(request);
}

void Preview::end() {
    std::lock_guard<std::mutex> one(lock_);
    // The device is ended before its root is deleted from under it.
    device_.restart();
    running_ = false;
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    // Cleared so that a second call, as from the destructor, finds nothing to remove.
    folder_.clear();
}

}  // namespace studio
