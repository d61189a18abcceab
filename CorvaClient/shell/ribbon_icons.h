#pragma once
// The picture of each ribbon button, from the Oxygen icon theme (icons/,
// LGPL-3). One picture says one thing: two buttons share a picture only
// where the table says they do the same on another kind of company.
#include <QIcon>
#include <QString>

#include <vector>

namespace shell {

struct RibbonIcon {
    const char* action;
    const char* icon;    // the theme's name of the picture
    const char* sameAs;  // the action this one does the same as, or nullptr
};

const std::vector<RibbonIcon>& RibbonIcons();

// Where the picture of that theme name is kept among the program's resources.
QString RibbonIconPath(const char* icon);
// The action's picture; a null icon for an action the table does not name.
QIcon RibbonIconOf(const QString& action);

}  // namespace shell
