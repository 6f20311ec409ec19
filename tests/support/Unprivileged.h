#pragma once

#include <functional>
#include <string>

// File modes do not stop root, and the suite runs as root in CI. A test about rights runs its
// body through RunUnprivileged: as root in a child process that has dropped to the user
// "nobody" (uid and gid 65534), otherwise in this process, whose user the modes already stop.
// A failed check in the child fails the calling test.
void RunUnprivileged(const std::function<void()>& body);

// Gives the folder and everything in it to that user, so the body can reach and change its
// fixtures; checks that every folder above it can be passed through. Does nothing unless root.
void HandToUnprivileged(const std::string& folder);
