#pragma once

#include <filesystem>

namespace toolbox::logger {

// Makes `folder` the program's private folder: creates what is missing of it (new folders with
// mode 0700), then accepts it only when it is a real folder, not a symbolic link, owned by the
// effective user, and takes away what group and others may do in it. The program's folder
// usually sits in a temporary folder every user can write to, where another user could have
// planted a link or a folder of their own under its name. Throws toolbox::error::exception
// ("<folder>: <reason>" or "<folder> is not a folder of this user") otherwise. Any thread.
void makePrivateFolder(const std::filesystem::path &folder);

} // namespace toolbox::logger
