#pragma once
// Writing a whole file so that a failure never leaves half of it behind.

#include <string>
#include <string_view>

namespace tarnwick {

// Writes `contents` to the file at `path`, following symbolic links to the
// file they name.
//
// - A regular file, or a name where nothing exists yet, is replaced
//   atomically: the contents go to a new file beside it, which is synced and
//   then renamed over it, and the folder is synced. An existing file keeps its
//   permission bits (and, where allowed, its owner); a new one gets 0666 less
//   the umask. An existing file this process may not write is refused. On any
//   failure the new file is removed and an existing one is left as it was.
// - A character device or a FIFO (/dev/null, /dev/stdout, a pipe someone
//   reads) is written in place, without truncating or replacing it.
// - Anything else (a folder, a block device, a socket) is refused.
//
// On failure returns false and sets `cause` to a plain sentence fragment
// such as "No such file or directory" (no final full stop). Never throws.
bool WriteWholeFile(const std::string& path, std::string_view contents, std::string& cause);

// True when `path` and the open file `fd` are the same file (the same device
// and inode, following symbolic links); false when either cannot be looked at.
bool IsSameFile(const std::string& path, int fd);
// True when the two paths name the same existing file.
bool IsSameFile(const std::string& a, const std::string& b);

} // namespace tarnwick
