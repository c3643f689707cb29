// A file system of a test's own: a tmpfs mounted in a mount namespace private to the
// calling process, so that it and the children it starts afterwards see it and nothing
// outside does. Linux only. As root, in a mount namespace of its own; as an ordinary user,
// where the kernel lets one, in a user namespace of its own too (see the .cpp).
#pragma once

#include <filesystem>
#include <string>

// Mounts a tmpfs with `options` at `at` (made when missing) in a new mount namespace of
// this process. Returns "" when it is mounted, else why it cannot be, in words a skipped
// test gives as its reason.
std::string mount_private_tmpfs(const std::filesystem::path& at, const std::string& options);
