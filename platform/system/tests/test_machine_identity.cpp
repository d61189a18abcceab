/*
 * Tests the choice of adapter against an imitation of the sysfs folder, then the host name and
 * program path against the running system. Add writes the small files that ListNetworkAdapters
 * reads, and the resulting list goes to ChooseIdentifyingAdapter, so both are tested together
 * without depending on the machine's own adapters.
 */
#include "platform/system/machine_identity.h"
#include "platform/system/program_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The texts go into the files as given, so a malformed address can be tested as well.
struct FakeAdapter {
    const char* name;
    const char* address;
    bool device;
    const char* assignType;
    const char* type;
};

class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corva_sysfs_" + std::to_string(::getpid()));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Add(const FakeAdapter& a) {
        fs::path dir = root_ / a.name;
        fs::create_directories(dir);
        std::ofstream(dir / "address") << a.address << "\n";
        std::ofstream(dir / "addr_assign_type") << a.assignType << "\n";
        std::ofstream(dir / "type") << a.type << "\n";
        // Only the presence of "device" is looked at, so an empty folder will do for the link that
        // sysfs has there.
        if (a.device) fs::create_directories(dir / "device");
    }

    fs::path root_;
};

TEST_F(FakeSysfs, ChoosesAHardwareAdapterWithBurntInAddressWhateverTheListingOrder) {
    // Two adapters have both a device and assign type "0", so the name decides: "enp0s31f6" sorts
    // before "wlp2s0". enx001 drops behind them for its type "1", docker0 for having no device.
    const FakeAdapter adapters[] = {
        {"lo", "00:00:00:00:00:00", false, "0", "772"},  {"docker0", "02:42:ac:11:00:01", false, "3", "1"},
        {"wlp2s0", "a4:c3:f0:11:22:33", true, "0", "1"}, {"enp0s31f6", "54:e1:ad:0a:0b:0c", true, "0", "1"},
        {"enx001", "3e:00:00:00:00:01", true, "1", "1"}, {"tun0", "garbage", false, "0", "65534"},
    };
    for (const auto& a : adapters) Add(a);

    auto listed = platform::ListNetworkAdapters(root_.string());
    EXPECT_EQ(listed.size(), 5u);  // tun0 has no readable address
    auto chosen = platform::ChooseIdentifyingAdapter(listed);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "enp0s31f6");
    EXPECT_EQ(chosen->address, (platform::HardwareAddress{0x54, 0xE1, 0xAD, 0x0A, 0x0B, 0x0C}));

    // The listing order of a real folder cannot be set, so the list is reversed by hand to show
    // that order has no effect.
    std::reverse(listed.begin(), listed.end());
    EXPECT_EQ(platform::ChooseIdentifyingAdapter(listed)->name, "enp0s31f6");
}

TEST_F(FakeSysfs, FallsBackToVirtualAdaptersButNeverLoopbackOrZero) {
    Add({"lo", "00:00:00:00:00:00", false, "0", "772"});
    Add({"dummy0", "00:00:00:00:00:00", false, "0", "1"});
    EXPECT_FALSE(platform::ChooseIdentifyingAdapter(platform::ListNetworkAdapters(root_.string())).has_value());

    // Neither has a device or a permanent address, so they tie on both flags and "eth0" wins by
    // name, although it was added later.
    Add({"veth1", "ee:00:00:00:00:02", false, "3", "1"});
    Add({"eth0", "ee:00:00:00:00:01", false, "3", "1"});
    auto chosen = platform::ChooseIdentifyingAdapter(platform::ListNetworkAdapters(root_.string()));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, "eth0");
}

TEST(MachineIdentity, MissingFolderListsNothing) {
    EXPECT_TRUE(platform::ListNetworkAdapters("/nonexistent/class/net").empty());
}

TEST(MachineIdentity, HostNameIsShortName) {
    std::string name = platform::HostName();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('.'), std::string::npos);
}

TEST(ProgramPath, IsThisTestProgram) {
    std::string path = platform::ProgramFilePath();
    EXPECT_EQ(fs::path(path).filename(), "platform_system_test_machine_identity");
    EXPECT_TRUE(fs::path(path).is_absolute());
    // The address of a function linked into this program must lead back to the program file.
    EXPECT_EQ(platform::ModuleFilePathOf(reinterpret_cast<const void*>(&platform::HostName)), path);
}

}  // namespace
