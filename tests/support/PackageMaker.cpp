// Packages made by a test (see PackageMaker.h), written with libarchive.
#include "PackageMaker.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace testing_device {

namespace {

// libarchive calls this with each block of output; out is the bytes_ of the Writer, and returning
// the full size says that all of it was taken.
la_ssize_t append(archive*, void* out, const void* bytes, size_t size) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return la_ssize_t(size);
}

// libarchive's codes are 0 for success and fall as things get worse, so warnings pass and only
// failed or fatal results throw.
void check(int status, archive* a) {
    if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
}

// An empty name adds no filter and leaves the tar uncompressed; an unknown name throws.
void addFilter(archive* a, const std::string& compression) {
    if (compression == "xz") check(archive_write_add_filter_xz(a), a);
    else if (compression == "gz") check(archive_write_add_filter_gzip(a), a);
    else if (compression == "bz2") check(archive_write_add_filter_bzip2(a), a);
    else if (compression == "lzma") check(archive_write_add_filter_lzma(a), a);
    else if (!compression.empty()) throw std::runtime_error("no compression " + compression);
}

// Builds one archive in memory: construct, add() each entry in the order wanted, then finish()
// once. libarchive keeps the address of bytes_ from the constructor on, so a Writer must stay
// where it was made.
class Writer {
public:
    // An ar archive, or a tar archive with the compression given.
    explicit Writer(bool tar, const std::string& compression = "xz") : a_(archive_write_new()) {
        if (tar) {
            check(archive_write_set_format_pax_restricted(a_), a_);
            addFilter(a_, compression);
        } else {
            check(archive_write_set_format_ar_svr4(a_), a_);
            check(archive_write_set_bytes_in_last_block(a_, 1), a_);  // no padding after the last member
        }
        // Format and filters have to be set before the archive is opened.
        check(archive_write_open(a_, &bytes_, nullptr, append, nullptr), a_);
    }
    ~Writer() { archive_write_free(a_); }

    // The name goes in exactly as given. What contents means depends on the kind: a file's bytes,
    // a link's target, and nothing for a folder or fifo.
    void add(const ArchiveEntry& e) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (e.kind) {
            case ArchiveEntry::Kind::file:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_perm(entry, 0644);
                // The header is written before the bytes and records their number, so the size
                // must be known here.
                archive_entry_set_size(entry, la_int64_t(e.contents.size()));
                break;
            case ArchiveEntry::Kind::folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                archive_entry_set_perm(entry, 0755);
                break;
            case ArchiveEntry::Kind::link:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_perm(entry, 0777);
                archive_entry_set_symlink(entry, e.contents.c_str());
                break;
            case ArchiveEntry::Kind::fifo:
                archive_entry_set_filetype(entry, AE_IFIFO);
                archive_entry_set_perm(entry, 0644);
                break;
        }
        check(archive_write_header(a_, entry), a_);
        if (e.kind == ArchiveEntry::Kind::file && !e.contents.empty())
            archive_write_data(a_, e.contents.data(), e.contents.size());
        archive_entry_free(entry);
    }

    // Closing writes out what the filters still hold and the archive's trailer, so bytes_ is
    // complete only after it.
    std::string finish() {
        check(archive_write_close(a_), a_);
        return bytes_;
    }

private:
    archive* a_;
    std::string bytes_;
};

std::string tarOf(const std::vector<ArchiveEntry>& entries, const std::string& compression = "xz") {
    Writer tar(true, compression);
    for (const ArchiveEntry& e : entries) tar.add(e);
    return tar.finish();
}

}  // namespace

std::string makePackage(const std::string& control, const std::vector<ArchiveEntry>& data) {
    return makePackage(PackageParts{control, data});
}

std::string makePackage(const PackageParts& parts) {
    // Nothing looks for duplicates: a second "./control" among controlFiles becomes a second entry
    // after this one.
    std::vector<ArchiveEntry> controlArchive{{"./control", ArchiveEntry::Kind::file, parts.control}};
    controlArchive.insert(controlArchive.end(), parts.controlFiles.begin(), parts.controlFiles.end());
    // "gz" names the member data.tar.gz; an empty compression names it data.tar.
    std::string suffix = parts.compression.empty() ? "" : "." + parts.compression;
    Writer ar(false);
    // The deb format wants debian-binary first, then the control archive, then the data.
    ar.add({"debian-binary", ArchiveEntry::Kind::file, "2.0\n"});
    // parts.compression governs the data archive only; this one is xz whatever it says, to match
    // its name.
    ar.add({"control.tar.xz", ArchiveEntry::Kind::file, tarOf(controlArchive)});
    ar.add({"data.tar" + suffix, ArchiveEntry::Kind::file,
            parts.dataTar.empty() ? tarOf(parts.data, parts.compression) : parts.dataTar});
    return ar.finish();
}

// ARD_ARCHITECTURE must be a string literal, since it is joined to its neighbours at compile time.
std::string controlFor(const std::string& name, const std::string& version) {
    return "Package: " + name + "\nVersion: " + version + "\nArchitecture: " ARD_ARCHITECTURE
           "\nMaintainer: Tests <tests@example.com>\nDescription: a package made by a test\n";
}

}  // namespace testing_device
