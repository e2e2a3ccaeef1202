// Saves that do not finish: the earlier listing file must stay whole.
// Each case runs domivale's Save in a child process (faults_save_driver):
// one whose file-size limit stops the write part way, and one killed with
// SIGKILL again and again in the middle of a long series of saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "listing/listing_file.h"
#include "listing/listing_store.h"
#include "tests/faults/save_fault_listings.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

bool Parses(const std::string& text) {
    std::unique_ptr<char[]> data(new char[text.size()]);
    std::memcpy(data.get(), text.data(), text.size());
    return ParseListing(std::move(data), text.size());
}

// The child: faults_save_driver MODE PATH on the offscreen platform, its
// output on a pipe, an optional file-size limit (the program itself must
// turn the signal it raises into a failed write).
class Driver {
  public:
    Driver(const char* mode, const fs::path& target, rlim_t fileSizeLimit = RLIM_INFINITY) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls until exec.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            if (fileSizeLimit != RLIM_INFINITY) {
                rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execle(FAULTS_SAVE_DRIVER, FAULTS_SAVE_DRIVER, mode, target.c_str(), nullptr,
                   environment_.data());
            _exit(127);
        }
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
    }
    ~Driver() {
        Kill();
        if (output_ != nullptr)
            std::fclose(output_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool Started() const { return pid_ > 0 && output_ != nullptr; }
    // The next line the child printed, without its line feed; false at its end.
    bool ReadLine(std::string* line) {
        char buffer[512];
        if (output_ == nullptr || std::fgets(buffer, sizeof buffer, output_) == nullptr)
            return false;
        *line = buffer;
        if (!line->empty() && line->back() == '\n')
            line->pop_back();
        return true;
    }
    // Waits for the child; its exit status, or -signal when a signal ended it.
    int Wait() {
        if (pid_ <= 0)
            return -1000;
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }
    void Kill() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    // The environment of every child: ours, on the offscreen platform with a
    // runtime folder of its own.
    static void SetEnvironment(const fs::path& runtimeDir) {
        static std::vector<std::string> strings;
        strings.clear();
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                strings.push_back(entry);
        }
        strings.push_back("QT_QPA_PLATFORM=offscreen");
        strings.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
        environment_.clear();
        for (std::string& s : strings)
            environment_.push_back(s.data());
        environment_.push_back(nullptr);
    }

  private:
    static inline std::vector<char*> environment_;
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

class InterruptedSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = temp_.Path();
        runtime_ = folder_ / "runtime";
        listings_ = folder_ / "listings";
        fs::create_directory(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory(listings_);
        Driver::SetEnvironment(runtime_);
        texts_[0] = SaveFaultListingText(0);
        texts_[1] = SaveFaultListingText(1);
        ASSERT_NE(texts_[0], texts_[1]);
    }

    // The files in the listings folder other than `name`.
    std::vector<std::string> OthersBeside(const char* name) const {
        std::vector<std::string> others;
        for (const fs::directory_entry& entry : fs::directory_iterator(listings_))
            if (entry.path().filename() != name)
                others.push_back(entry.path().filename().string());
        return others;
    }

    TempFolder temp_;
    fs::path folder_, runtime_, listings_;
    std::string texts_[2];
};

const char kEarlierListing[] = "1\nRiverton\n1\n12 Elm Street,Riverton,950,3,2,Ann Smith,555-01\n";

TEST_F(InterruptedSaves, AWriteStoppedByTheFileSizeLimitLeavesTheEarlierFileByteForByte) {
    const fs::path target = listings_ / "homes.txt";
    WriteFile(target, kEarlierListing);
    // The full listing is over 30 KB; the limit stops it after 4 KB.
    ASSERT_GT(texts_[0].size(), 16384u);
    Driver driver("once", target, 4096);
    ASSERT_TRUE(driver.Started());
    std::vector<std::string> lines;
    for (std::string line; driver.ReadLine(&line);)
        lines.push_back(line);
    EXPECT_EQ(driver.Wait(), 0);

    EXPECT_EQ(lines, (std::vector<std::string>{"message: Error writing file.", "result: 0"}));
    EXPECT_TRUE(ReadFile(target) == kEarlierListing) << "the earlier file changed";
    EXPECT_TRUE(OthersBeside("homes.txt").empty()) << "a temporary file was left behind";
}

TEST_F(InterruptedSaves, WithoutTheLimitTheSameSaveWritesTheWholeListing) {
    const fs::path target = listings_ / "homes.txt";
    WriteFile(target, kEarlierListing);
    Driver driver("once", target);
    ASSERT_TRUE(driver.Started());
    std::string line;
    ASSERT_TRUE(driver.ReadLine(&line));
    EXPECT_EQ(line, "result: 1");
    EXPECT_EQ(driver.Wait(), 0);
    EXPECT_EQ(ReadFile(target), texts_[0]);
}

// After every kill the file is one of the two listings, whole, and it reads.
TEST_F(InterruptedSaves, AKilledSaveNeverLeavesAPartialOrEmptyFile) {
    const fs::path target = listings_ / "homes.txt";
    WriteFile(target, texts_[1]);
    std::mt19937 random(20240917);
    constexpr int kKills = 40;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        Driver driver("loop", target);
        ASSERT_TRUE(driver.Started());
        // Let it save a few times, then strike at a random point of a save.
        const int saves = 1 + static_cast<int>(random() % 3);
        std::string line;
        for (int i = 0; i < saves; ++i)
            ASSERT_TRUE(driver.ReadLine(&line) && line == "saved") << "the driver stopped";
        usleep(static_cast<useconds_t>(random() % 1500));
        driver.Kill();

        const std::string now = ReadFile(target);
        ASSERT_TRUE(now == texts_[0] || now == texts_[1])
            << "the file holds " << now.size() << " bytes that are neither listing";
        EXPECT_TRUE(Parses(now));
        EXPECT_EQ(HouseCount(), kMaxHouses);
    }
}

} // namespace
