#include "analysis/atomic_file.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <exception>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// The most links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

std::string Cause(int err)
{
    return std::generic_category().message(err);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which may not exist yet): the
// rename must happen there, not over the link. Returns an errno value, or 0.
int FollowLinks(const std::string& path, std::string& final)
{
    final = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(final.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(final.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        target.resize(static_cast<size_t>(n));
        final = (target.empty() || target[0] == '/') ? target : FolderOf(final) + "/" + target;
    }
    return ELOOP;
}

// Writes all of `contents` to `fd`; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view contents)
{
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        written += static_cast<size_t>(n);
    }
    return 0;
}

// A file system that cannot sync says EINVAL; that is no failure to write.
int Sync(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

int WriteInPlace(const std::string& path, std::string_view contents)
{
    int fd;
    do fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int err = WriteAll(fd, contents);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

// Creates a new file beside `target` that no one else uses, with mode 0666
// less the umask. Returns the descriptor, or -1 with errno set.
int CreateBeside(const std::string& target, std::string& tempPath)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + ".";
        for (int i = 0; i < 6; ++i) tempPath += kLetters[pick() % (sizeof kLetters - 1)];
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The atomic replacement of the regular file (or new name) `target`;
// `existing` is its status when it exists.
int Replace(const std::string& target, const struct stat* existing, std::string_view contents)
{
    if (existing && ::access(target.c_str(), W_OK) != 0) return errno;
    std::string tempPath;
    const int fd = CreateBeside(target, tempPath);
    if (fd < 0) return errno;
    int err = 0;
    if (existing) {
        // The owner first: changing it may clear the set-id bits.
        if ((existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
            ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            // Only the superuser may give a file away; the new file stays ours.
        }
        if (::fchmod(fd, existing->st_mode & 07777) != 0) err = errno;
    }
    if (err == 0) err = WriteAll(fd, contents);
    if (err == 0) err = Sync(fd);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tempPath.c_str());
        return err;
    }
    // The rename itself is kept only once the folder is synced.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        Sync(dir);
        ::close(dir);
    }
    return 0;
}

int Write(const std::string& path, std::string_view contents, std::string& cause)
{
    if (path.empty()) return ENOENT;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        std::string target;
        if (const int err = FollowLinks(path, target)) return err;
        return Replace(target, nullptr, contents);
    }
    if (S_ISREG(st.st_mode)) {
        std::string target;
        if (const int err = FollowLinks(path, target)) return err;
        return Replace(target, &st, contents);
    }
    // Opened by the name given, so that links such as /dev/stdout that lead
    // to a pipe or a terminal are followed by the system.
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return WriteInPlace(path, contents);
    if (S_ISDIR(st.st_mode)) return EISDIR;
    cause = S_ISBLK(st.st_mode) ? "It is a block device, which is never written"
                                : "It is not a regular file, a character device or a FIFO";
    return -1;
}

bool SameId(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool WriteWholeFile(const std::string& path, std::string_view contents, std::string& cause)
{
    cause.clear();
    try {
        const int err = Write(path, contents, cause);
        if (err > 0) cause = Cause(err);
        return err == 0;
    } catch (const std::exception& e) { // out of memory for a path
        cause = e.what();
        return false;
    }
}

bool IsSameFile(const std::string& path, int fd)
{
    struct stat a {}, b {};
    return ::stat(path.c_str(), &a) == 0 && ::fstat(fd, &b) == 0 && SameId(a, b);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && SameId(sa, sb);
}

} // namespace tarnwick
