// Whole-file writing: regular files replaced atomically with the right mode,
// links followed, devices and FIFOs written in place, odd targets refused.

#include "analysis/atomic_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarnwick;

namespace {

namespace fs = std::filesystem;

// Follows links, and gives an empty string for a file that cannot be opened. On a FIFO it reads
// until the writer closes its end.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, so the bytes are flushed and the file closed by the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Uses lstat, so a link reports itself and not its target. The result holds both file type and
// permissions: callers mask it with 07777 for the permissions or test it with S_ISREG and its kin
// for the type.
mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Sets the umask for one scope.
class UmaskSwitch {
public:
    explicit UmaskSwitch(mode_t mask) : previous_(::umask(mask)) {}
    // The umask belongs to the whole process, so it is put back even when a failed ASSERT leaves
    // the test early.
    ~UmaskSwitch() { ::umask(previous_); }

private:
    mode_t previous_;
};

// Gives each test an empty directory of its own and removes it afterwards. Tests compare the
// directory's full listing with what they expect, which is how a leftover temporary file would
// show.
class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name and the process id keep tests running in parallel out of each other's
        // directories.
        dir_ = fs::temp_directory_path() /
               ("tarnwick-atomic-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // Clears what an interrupted run under the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // The order of directory_iterator is unspecified, so names are sorted for comparison.
        // Subdirectories are listed but not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// The expected mode is 0666 with the mask's bits cleared: mask 022 gives 0644, and 077 gives 0600.
TEST_F(AtomicFileTest, NewFileGetsTheUmasksMode)
{
    for (const auto& [mask, mode] : {std::pair{mode_t{022}, mode_t{0644}}, std::pair{mode_t{077}, mode_t{0600}},
                                     std::pair{mode_t{002}, mode_t{0664}}, std::pair{mode_t{0}, mode_t{0666}}}) {
        SCOPED_TRACE(mask);
        // The mask is written in decimal, so 022 makes "new18", and each round starts with a path
        // that does not exist yet.
        const fs::path path = dir_ / ("new" + std::to_string(mask));
        UmaskSwitch umask(mask);
        // Starts non-empty to show that a successful write clears the cause.
        std::string cause = "stale";
        ASSERT_TRUE(WriteWholeFile(path, "text\n", cause)) << cause;
        EXPECT_EQ(cause, "");
        EXPECT_EQ(ReadBytes(path), "text\n");
        EXPECT_EQ(ModeOf(path) & 07777, mode);
        EXPECT_TRUE(S_ISREG(ModeOf(path)));
    }
}

TEST_F(AtomicFileTest, ExistingFileIsReplacedAndKeepsItsMode)
{
    const fs::path path = dir_ / "report.txt";
    // Much longer than the new text, so any old bytes left after "short" would be seen.
    WriteBytes(path, std::string(1000, 'o'));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // A file created under this mask would get 0600, so finding 0640 afterwards shows that the
    // mode came from the earlier file.
    UmaskSwitch umask(077);
    std::string cause;
    ASSERT_TRUE(WriteWholeFile(path, "short", cause)) << cause;
    EXPECT_EQ(ReadBytes(path), "short");
    EXPECT_EQ(ModeOf(path) & 07777, 0640u);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file took its place
    EXPECT_EQ(Entries(), std::vector<std::string>{"report.txt"});
}

// Follows a chain of two links, link2 to link1 to real/target.txt, and expects both links to
// survive while the file at the end changes. The relative target must be resolved from the link's
// directory, not from the working directory.
TEST_F(AtomicFileTest, SymbolicLinkLeadsToItsTargetWhichIsReplaced)
{
    fs::create_directory(dir_ / "real");
    WriteBytes(dir_ / "real" / "target.txt", "old");
    // An unusual mode, so that a match cannot come from a common umask, which would give 0644 or
    // 0600.
    ASSERT_EQ(::chmod((dir_ / "real" / "target.txt").c_str(), 0604), 0);
    fs::create_symlink("real/target.txt", dir_ / "link1");
    fs::create_symlink("link1", dir_ / "link2");
    std::string cause;
    ASSERT_TRUE(WriteWholeFile((dir_ / "link2").string(), "new", cause)) << cause;
    EXPECT_TRUE(fs::is_symlink(dir_ / "link1"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link2"));
    EXPECT_EQ(fs::read_symlink(dir_ / "link1"), "real/target.txt");
    EXPECT_EQ(ReadBytes(dir_ / "real" / "target.txt"), "new");
    EXPECT_EQ(ModeOf(dir_ / "real" / "target.txt") & 07777, 0604u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link1", "link2", "real"}));

    // A link to nothing yet creates the file it names.
    fs::create_symlink(dir_ / "real" / "later.txt", dir_ / "dangling");
    ASSERT_TRUE(WriteWholeFile((dir_ / "dangling").string(), "made", cause)) << cause;
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
    EXPECT_EQ(ReadBytes(dir_ / "real" / "later.txt"), "made");

    // A loop of links is refused.
    fs::create_symlink("loop2", dir_ / "loop1");
    fs::create_symlink("loop1", dir_ / "loop2");
    EXPECT_FALSE(WriteWholeFile((dir_ / "loop1").string(), "x", cause));
    EXPECT_EQ(cause, "Too many levels of symbolic links");
}

TEST_F(AtomicFileTest, FifoIsWrittenInPlace)
{
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // The reader runs in its own thread because opening a FIFO for writing normally waits until
    // the other end is open for reading.
    std::thread reader([&] { received = ReadBytes(fifo); });
    std::string cause;
    const bool written = WriteWholeFile(fifo.string(), "through the pipe\n", cause);
    // Joined before any check: `received` is complete only then, and destroying a thread that is
    // still joinable would end the program.
    reader.join();
    EXPECT_TRUE(written) << cause;
    EXPECT_EQ(received, "through the pipe\n");
    // Still a FIFO, so no regular file was renamed over it.
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
    EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});
}

// Each device is tried only where it exists and may be written, so the test also passes on systems
// without it.
TEST_F(AtomicFileTest, CharacterDevicesAreWrittenInPlace)
{
    std::string cause;
    if (::access("/dev/null", W_OK) == 0) {
        EXPECT_TRUE(WriteWholeFile("/dev/null", "discarded", cause)) << cause;
        EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    }
    if (::access("/dev/full", W_OK) == 0) {
        // Writes to /dev/full fail with ENOSPC, which shows that a failed write to a device is
        // reported and not taken for success.
        EXPECT_FALSE(WriteWholeFile("/dev/full", "no room", cause));
        EXPECT_EQ(cause, "No space left on device");
        EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
    }
}

TEST_F(AtomicFileTest, OtherTargetsAreRefusedAndLeftAlone)
{
    fs::create_directory(dir_ / "folder");
    WriteBytes(dir_ / "folder" / "inside.txt", "kept");
    const fs::path socketPath = dir_ / "socket";
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, which leaves room for the terminating null that strcpy adds.
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding is what creates the socket's entry in the directory.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path, cause;
    } cases[] = {
        {(dir_ / "folder").string(), "Is a directory"},
        {socketPath.string(), "It is not a regular file, a character device or a FIFO"},
        {(dir_ / "missing" / "file.txt").string(), "No such file or directory"},
        {"", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string cause;
        EXPECT_FALSE(WriteWholeFile(c.path, "x", cause));
        EXPECT_EQ(cause, c.cause);
    }
    ::close(s);
    EXPECT_EQ(ReadBytes(dir_ / "folder" / "inside.txt"), "kept");
    // No "missing" directory appears: absent parent directories are not created.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "socket"}));
}

// Makes the write fail partway with a file size limit of 16 bytes against a text of 100, then
// checks that the earlier file is whole and stands alone in the directory.
TEST_F(AtomicFileTest, WriteFailureLeavesTheEarlierFileAndNoTemporary)
{
    const fs::path path = dir_ / "report.txt";
    WriteBytes(path, "earlier");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which can
    // be reported.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, since an ordinary process could not raise a lowered hard
    // limit again.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string cause;
    // The result is kept and checked after the limit and handler are restored, because both apply
    // to the whole process, including the test's own output.
    const bool written = WriteWholeFile(path, std::string(100, 'n'), cause);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(cause, "File too large");
    EXPECT_EQ(ReadBytes(path), "earlier");
    EXPECT_EQ(Entries(), std::vector<std::string>{"report.txt"});
}

// Replacing a file by renaming needs write permission on the directory only, so this refusal shows
// that the file's own permissions are respected too.
TEST_F(AtomicFileTest, ReadOnlyFileIsRefused)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    const fs::path path = dir_ / "locked.txt";
    WriteBytes(path, "locked");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    std::string cause;
    EXPECT_FALSE(WriteWholeFile(path, "new", cause));
    EXPECT_EQ(cause, "Permission denied");
    EXPECT_EQ(ReadBytes(path), "locked");
}

// The files a and b hold the same text, so a comparison by content would wrongly match them. A
// path that does not exist is not the same file even as itself.
TEST_F(AtomicFileTest, SameFileComparesDeviceAndInode)
{
    WriteBytes(dir_ / "a", "a");
    WriteBytes(dir_ / "b", "a");
    fs::create_symlink("a", dir_ / "link");
    fs::create_hard_link(dir_ / "a", dir_ / "hard");
    EXPECT_TRUE(IsSameFile((dir_ / "a").string(), (dir_ / "link").string()));
    EXPECT_TRUE(IsSameFile((dir_ / "a").string(), (dir_ / "hard").string()));
    EXPECT_TRUE(IsSameFile((dir_ / "." / "a").string(), (dir_ / "a").string()));
    EXPECT_FALSE(IsSameFile((dir_ / "a").string(), (dir_ / "b").string()));
    EXPECT_FALSE(IsSameFile((dir_ / "a").string(), (dir_ / "none").string()));
    EXPECT_FALSE(IsSameFile((dir_ / "none").string(), (dir_ / "none").string()));

    // Opened through the link, the descriptor refers to the file a, so it must match a and not b.
    const int fd = ::open((dir_ / "link").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(IsSameFile((dir_ / "a").string(), fd));
    EXPECT_FALSE(IsSameFile((dir_ / "b").string(), fd));
    ::close(fd);
}

} // namespace
