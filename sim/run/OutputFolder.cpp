// The folder a running device writes to (see OutputFolder.h).
#include "OutputFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>

#include "Channel.h"

namespace sim {

namespace fs = std::filesystem;

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The folder below `from` that a relative path names, walked a name at a
// time without following any link: nothing on the way can lead outside.
int openFolderBeneath(int from, const fs::path& relative) {
    int here = dup(from);
    for (const fs::path& name : relative) {
        if (here < 0) break;
        int next = openat(here, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(here);
        here = next;
    }
    return here;
}

std::string temporaryName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    return "." + name + "." + std::to_string(random() % 1'000'000'000);
}

}  // namespace

OutputFolder::OutputFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path chosen = folder.empty() ? fs::current_path(ec) : folder;
    folder_ = fs::canonical(chosen, ec);
    if (ec || !fs::is_directory(folder_, ec)) throw std::runtime_error("--output-dir " + chosen.string() + " is not a folder");
}

std::optional<fs::path> OutputFolder::place(const std::string& named) const {
    if (named.empty() || named.find('\0') != std::string::npos) return std::nullopt;
    fs::path given(named);
    fs::path target = (given.is_absolute() ? given : folder_ / given).lexically_normal();
    fs::path inside = target.lexically_relative(folder_);
    if (inside.empty() || inside == "." || *inside.begin() == ".." || !target.has_filename()) return std::nullopt;
    return target;
}

std::optional<std::string> OutputFolder::whyRefused(const std::string& named) const {
    if (place(named)) return std::nullopt;
    return "'" + named + "' is outside " + folder_.string() + ", the folder the device writes to";
}

std::optional<std::string> OutputFolder::write(const std::string& named, std::string_view bytes) const {
    std::optional<fs::path> target = place(named);
    if (!target) return whyRefused(named);
    fs::path inside = target->lexically_relative(folder_);
    Descriptor root(open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    Descriptor folder(root.get() < 0 ? -1 : openFolderBeneath(root.get(), inside.parent_path()));
    if (folder.get() < 0)
        return "cannot write " + target->string() + ": " + (errno == ELOOP || errno == ENOTDIR ? "a link or a file stands in its path"
                                                                                               : std::strerror(errno));
    std::string name = inside.filename().string(), temporary = temporaryName(name);
    Descriptor out(openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    bool written = out.get() >= 0 && writeAll(out.get(), bytes);
    int error = errno;
    if (written && renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0) return std::nullopt;
    if (written) error = errno;
    if (out.get() >= 0) unlinkat(folder.get(), temporary.c_str(), 0);
    return "cannot write " + target->string() + ": " + std::strerror(error);
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "ardsim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error(std::string("cannot make a temporary folder: ") + std::strerror(errno));
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace sim
