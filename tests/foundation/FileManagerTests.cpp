// NSFileManager on device paths: listings, existence, folders, removal and
// contents, with the errors handed back through the out-parameter.
#include "FoundationTest.h"

using namespace rt;
using namespace foundation_tests;

namespace {

// Checks NSFileManager by message sends against files the tests create below a temporary device
// root. Paths handed to the manager are device paths such as "/var/file", while setup and checks
// use the host path of the same file, root / "var/file". Failures are judged by the returned null
// or false and, where one is asked for, by the error object stored through the out-parameter. The
// fixture makes a new root for each test, so a test must create whatever it looks up.
id manager() { return send<id>(lookUpClass("NSFileManager"), "defaultManager"_sel); }
id path(const char* devicePath) { return ns::str(devicePath); }
long errorCode(id error) { return send<long>(error, "code"_sel); }
std::string errorDomain(id error) { return ns::text(send<id>(error, "domain"_sel)); }

// Copies a Foundation list into plain strings, so that one comparison covers both the names and
// their order.
std::vector<std::string> texts(id list) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < ns::count(list); ++i) out.push_back(ns::text(ns::objectAt(list, i)));
    return out;
}

class FileManagerTest : public FoundationTest {};

TEST_F(FileManagerTest, ListingGivesSortedNamesOrAnError) {
    writeHostFile("/Fonts/b.ttf", "");
    writeHostFile("/Fonts/A.otf", "");
    writeHostFile("/Fonts/.hidden", "");
    // No leading slash here: appending an absolute path with / would replace root and create the
    // folder on the host itself.
    fs::create_directories(root / "Fonts/folder");
    id error = nullptr;
    id names = send<id>(manager(), "contentsOfDirectoryAtPath:error:"_sel, path("/Fonts"), &error);
    // The files were created in another order, so this order comes from the sort. Dot files are
    // listed too, and folders appear beside files.
    EXPECT_EQ(texts(names), (std::vector<std::string>{".hidden", "A.otf", "b.ttf", "folder"}));
    EXPECT_EQ(error, nullptr);

    struct Bad {
        const char* path;
        long code;
    };
    // A missing folder and a path without a leading slash share code 260; a path that names a
    // regular file gives 256.
    for (const Bad& bad : {Bad{"/Fonts/missing", 260}, Bad{"relative", 260}, Bad{"/Fonts/b.ttf", 256}}) {
        // Cleared each round, or the error of the previous path would satisfy the check below.
        error = nullptr;
        EXPECT_EQ(send<id>(manager(), "contentsOfDirectoryAtPath:error:"_sel, path(bad.path), &error), nullptr) << bad.path;
        ASSERT_NE(error, nullptr) << bad.path;
        EXPECT_EQ(errorDomain(error), "NSCocoaErrorDomain");
        EXPECT_EQ(errorCode(error), bad.code) << bad.path;
    }
    EXPECT_EQ(send<id>(manager(), "contentsOfDirectoryAtPath:error:"_sel, path("/missing"), static_cast<id*>(nullptr)),
              nullptr);
}

TEST_F(FileManagerTest, ExistenceFollowsLinksInsideTheRoot) {
    writeHostFile("/var/file", "x");
    fs::create_directories(root / "var/folder");
    // The target is a device path. The host would look for /var/file outside the root, so the
    // manager has to resolve the link against the root itself.
    fs::create_symlink("/var/file", root / "var/link");
    fs::create_symlink("/var/nowhere", root / "var/dangling");
    struct Case {
        const char* path;
        bool exists;
        bool directory;
    };
    const Case cases[] = {
        {"/var/file", true, false}, {"/var/folder", true, true},  {"/var/link", true, false},
        {"/var/dangling", false, false}, {"/var/missing", false, false}, {"var/file", false, false},
        {"/", true, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check passes only if the manager
        // writes the flag. For "/var/missing" it starts true and must come back false.
        bool directory = !c.directory;
        EXPECT_EQ(send<bool>(manager(), "fileExistsAtPath:"_sel, path(c.path)), c.exists) << c.path;
        EXPECT_EQ(send<bool>(manager(), "fileExistsAtPath:isDirectory:"_sel, path(c.path), &directory), c.exists) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
    }
    EXPECT_TRUE(send<bool>(manager(), "fileExistsAtPath:isDirectory:"_sel, path("/var/file"), static_cast<bool*>(nullptr)));
}

TEST_F(FileManagerTest, FoldersAreMadeWithOrWithoutTheirParents) {
    id error = nullptr;
    // Clears the shared error before each call, so a check after create() speaks of that call
    // alone.
    auto create = [&](const char* p, bool intermediates) {
        error = nullptr;
        return send<bool>(manager(), "createDirectoryAtPath:withIntermediateDirectories:attributes:error:"_sel, path(p),
                          intermediates, static_cast<id>(nullptr), &error);
    };
    EXPECT_TRUE(create("/var/jb/Library/Tweak Support", true));
    EXPECT_TRUE(fs::is_directory(root / "var/jb/Library/Tweak Support"));
    EXPECT_TRUE(create("/var/jb/Library/Tweak Support", true));  // already there is fine with parents
    EXPECT_EQ(error, nullptr);

    // The same existing folder that was accepted with parents is an error without them.
    EXPECT_FALSE(create("/var/jb/Library/Tweak Support", false));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(errorCode(error), 516);
    EXPECT_FALSE(create("/no/parent/here", false));
    EXPECT_NE(error, nullptr);
    // Works without intermediates because the first call already made /var/jb/Library.
    EXPECT_TRUE(create("/var/jb/Library/one", false));

    writeHostFile("/var/file", "x");
    // /var/file is a regular file, so no folder can go below it, even with intermediates allowed.
    EXPECT_FALSE(create("/var/file/below", true));
    EXPECT_NE(error, nullptr);
}

TEST_F(FileManagerTest, RemovalTakesTreesAndLinksThemselves) {
    writeHostFile("/var/tree/a/b.txt", "x");
    writeHostFile("/var/target.txt", "kept");
    fs::create_symlink("/var/target.txt", root / "var/link");
    id error = nullptr;

    EXPECT_TRUE(send<bool>(manager(), "removeItemAtPath:error:"_sel, path("/var/tree"), &error));
    EXPECT_FALSE(fs::exists(root / "var/tree"));
    EXPECT_TRUE(send<bool>(manager(), "removeItemAtPath:error:"_sel, path("/var/link"), &error));
    // symlink_status looks at the link itself. fs::exists would follow it to the host's
    // /var/target.txt and could report false with the link still in place.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root / "var/link")));
    EXPECT_TRUE(fs::exists(root / "var/target.txt"));  // a link goes, not what it points at

    // The first removal took the tree, so a repeat finds nothing and must report it.
    EXPECT_FALSE(send<bool>(manager(), "removeItemAtPath:error:"_sel, path("/var/tree"), &error));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(errorCode(error), 4);
    EXPECT_FALSE(send<bool>(manager(), "removeItemAtPath:error:"_sel, path("/"), static_cast<id*>(nullptr)));
    EXPECT_TRUE(fs::exists(root));  // the root itself is never removed
}

TEST_F(FileManagerTest, ContentsAreTheFileBytesOrNothing) {
    writeHostFile("/var/jb/Library/Tweak Support/x.plist", "<abc>");
    id contents = send<id>(manager(), "contentsAtPath:"_sel, path("/var/jb/Library/Tweak Support/x.plist"));
    EXPECT_EQ(send<unsigned long>(contents, "length"_sel), 5u);
    EXPECT_EQ(send<id>(manager(), "contentsAtPath:"_sel, path("/var/missing")), nullptr);
    // /var exists, made by writeHostFile on the way to the plist, but a folder has no bytes to
    // give.
    EXPECT_EQ(send<id>(manager(), "contentsAtPath:"_sel, path("/var")), nullptr);
}

}  // namespace
