#pragma once
// The two lists that shape every window as it is shown: the captions the
// users gave to default column titles, and the columns hidden from the
// user's departments. Both are loaded at the first show that needs them.
#include "CorvaClient/foundation/baseform/baseform.h"

#include <QString>
#include <QStringList>

#include <optional>

// Default caption -> caption shown instead (keys without regard to case; the
// first row of a caption wins). Kept for the whole process; the caption
// editor empties and refills it.
extern std::optional<TKeyedList<QString>> FieldCaptionMap;

// Lower-case window name followed by a field name, per hidden column of the
// user's departments. Every accepted login resets it, so that the next show
// loads it for the new user.
extern std::optional<QStringList> HiddenColumnList;

// The name of the dynamic property that marks an action as governed by a
// right (greater than 0), as the form designer's Tag did.
inline constexpr char kRightTagProperty[] = "Tag";
