#pragma once
// The main window's actions: the ribbon's tabs, groups and buttons, the
// window each action opens and how, what it sets on the window first, and
// the actions that only carry a right for other windows.
#include "CorvaClient/foundation/modules/module_registry.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace shell {

enum class OpenMode {
    None,         // handled by the main window itself
    TabStart,     // created at program start, docked as a tab
    TabFirstUse,  // created on first use, docked as a tab
    Modal,        // a new instance per use, no owner
    ModalOwned,   // a new instance per use, owned by the main window
    ModalApp,     // a new instance per use, owned by the application
    Window,       // one free window, created on first use
};

struct ActionDescriptor {
    const char* name;
    const char* caption;
    int tag;                  // 1: governed by rights
    const char* windowClass;  // "" when the main window handles it
    OpenMode mode;
    std::vector<modules::SetupStep> setup;
};

struct RibbonGroupDescriptor {
    const char* name;
    const char* caption;
    std::vector<const char*> buttons;  // "|" is a separator
};

struct RibbonTabDescriptor {
    const char* name;
    const char* caption;
    std::vector<RibbonGroupDescriptor> groups;
};

const std::vector<ActionDescriptor>& RibbonActions();
const std::vector<RibbonTabDescriptor>& RibbonLayout();
// Actions that only carry a right (Tag 1, no handler, no button).
const std::vector<ActionDescriptor>& RightOnlyActions();
// The template actions: print item, action name, caption, tag.
struct TemplateActionDescriptor {
    const char* item;
    const char* name;
    const char* caption;
    int tag;
};
const std::vector<TemplateActionDescriptor>& TemplateActions();

// Windows the program creates at start, in this order.
const std::vector<const char*>& StartWindowClasses();

}  // namespace shell
