#pragma once
#include <string>

namespace platform {

// Hands a file, folder or address to the desktop's opener (xdg-open), the way
// a user's double click would. The opener is started directly, never through
// a shell, so nothing in the target is interpreted. Returns false when the
// opener could not be started; it does not wait for the opened program.
bool OpenDocument(const std::string& target);

// The same with a program of one's own choosing, for tests and for desktops
// whose opener has another name.
bool OpenDocumentWith(const std::string& opener, const std::string& target);

}  // namespace platform
