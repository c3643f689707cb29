// Tests of refused access. Permission bits refuse an ordinary user but never root, so as
// root such a test runs its subject in a child process that has taken up the user and
// group ids of nobody (65534), in folders given to that user.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

inline constexpr uid_t unprivileged_user_id = 65534;
inline constexpr gid_t unprivileged_group_id = 65534;

// Why permission bits cannot refuse this process's children anything here, or "" when
// they can. Tried once, in a child that becomes unprivileged and must then reach a
// temporary folder given to it and be refused a file of mode 0 in it.
std::string why_access_cannot_be_refused();

// In a child process: when root, drops every supplementary group and takes up the
// unprivileged ids for good; otherwise does nothing. False (errno set) when that fails.
bool become_unprivileged();

// Gives `path` (not what it holds) to the unprivileged user when this process is root,
// so that a child that became unprivileged is refused only what a test's modes refuse.
void give_to_unprivileged_user(const std::filesystem::path& path);
