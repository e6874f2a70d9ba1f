// The database engine's ICU lookups by bare library name go to the folder of
// the ICU this program has loaded, and only there; other names are searched
// for as ever.
#include "VTCore_FirebirdIcu.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <string>

namespace
{

// The loaded ICU common library's path, found here independently.
std::string LoadedIcuPath()
{
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/libicuuc.so.") == std::string::npos)
                return 0;
            *static_cast<std::string *>(data) = name;
            return 1;
        },
        &path);
    return path;
}

class FirebirdIcuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Loaded = LoadedIcuPath();
        if (Loaded.empty())
            GTEST_SKIP() << "this Qt loads no ICU";
        Folder = Loaded.substr(0, Loaded.rfind('/') + 1);
    }
    std::string Loaded, Folder;
};

TEST_F(FirebirdIcuTest, BareIcuNamesLeadToTheLoadedFolder)
{
    EXPECT_EQ(FirebirdIcu::LoadedIcuFolder(), Folder);
    const struct {
        const char *File;
        bool Joined;
    } cases[] = {
        {"libicuuc.so.52", true},           {"libicui18n.so.7_2", true}, {"libicuuc.so.5", true},
        {"/opt/icu/libicuuc.so.52", false}, {"libicudata.so.72", false}, {"libfbintl.so", false},
        {"xlibicuuc.so.72", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirebirdIcu::LookupPath(c.File), c.Joined ? Folder + c.File : c.File) << c.File;
}

TEST_F(FirebirdIcuTest, OnlyThatFolderIsTriedAndTheLoadedVersionIsFound)
{
    // The engine's search asks for versions that are not there: the failure
    // names the one path tried.
    dlerror();
    EXPECT_EQ(dlopen("libicuuc.so.5_2", RTLD_LAZY), nullptr);
    const char *error = dlerror();
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find(Folder + "libicuuc.so.5_2"), std::string::npos) << error;

    const std::string bare = Loaded.substr(Loaded.rfind('/') + 1);
    void *byName = dlopen(bare.c_str(), RTLD_LAZY);
    void *byPath = dlopen(Loaded.c_str(), RTLD_LAZY);
    EXPECT_NE(byName, nullptr);
    EXPECT_EQ(byName, byPath);
    for (void *handle : {byName, byPath})
        if (handle)
            dlclose(handle);

    // Any other library is searched for as before.
    void *math = dlopen("libm.so.6", RTLD_LAZY);
    EXPECT_NE(math, nullptr);
    if (math)
        dlclose(math);
}

} // namespace
