#pragma once
// What the client's application object needs before its first window.

namespace shell {

// Windows hide to the tray without ending the program, and the desktop's
// fonts stand in for the original ones. No application display name is set:
// the platform would append it to every window title, and each window's
// title is its own caption.
void SetUpApplication();

}  // namespace shell
