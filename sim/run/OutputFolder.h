// The one folder a running device writes the files its clients name
// (screenshots, recordings): the folder it was started from, or the one its
// owner named with --output-dir. A name that leaves it, by "..", by an
// absolute path elsewhere or by a link inside it that points out, is refused,
// and the write itself resolves the name beneath the folder in one call, so
// that a link swapped in meanwhile cannot take it elsewhere either.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class OutputFolder {
public:
    // folder: where files go; empty for the current folder. Throws the
    // one-line reason when it is not a folder.
    explicit OutputFolder(const std::filesystem::path& folder);

    const std::filesystem::path& path() const { return folder_; }

    // Where a named file goes: inside the folder, a relative name taken from
    // it; nothing when the name leaves it.
    std::optional<std::filesystem::path> place(const std::string& named) const;
    // Why a name is refused; nothing when it stays inside.
    std::optional<std::string> whyRefused(const std::string& named) const;

    // Writes the file whole (a reader sees the old file or the new one). The
    // one-line refusal when it was not written; nothing when it was.
    std::optional<std::string> write(const std::string& named, std::string_view bytes) const;

private:
    std::filesystem::path folder_;
};

// A folder of this process's own in the temporary folder, only its owner can
// enter, removed with what it holds when it goes: for files made on the way
// (frames before they are composed), whose names others cannot guess or take.
class ScratchFolder {
public:
    ScratchFolder();  // throws the one-line reason when it cannot be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace sim
