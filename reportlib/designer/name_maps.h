#pragma once
// The designer's inspector speaks Chinese and shows only what a template
// author needs: these tables decide which properties are visible, their
// captions, and how Boolean, colour and anchor values read.
#include <QString>
#include <QStringList>

#include <span>

namespace kest {

struct TNameMapEntry {
    const char* OrgName;
    const char* DispName;
};

// The kind of a property value as far as the maps care.
enum class PropTypeKind { Other, Boolean, Color, Anchors };

std::span<const TNameMapEntry> BooleanMap();
std::span<const TNameMapEntry> AnchorsMap();
std::span<const TNameMapEntry> PropCaptionMap();
std::span<const TNameMapEntry> ColorMap();

// The display name of the first entry whose OrgName equals name (case
// ignored); dispName stays untouched when none does.
bool FindDispName(const QString& name, QString& dispName, std::span<const TNameMapEntry> map);
// text with, entry by entry, the first occurrence of each OrgName (case
// ignored) replaced by its display name.
QString ReplaceOrgNames(const QString& text, std::span<const TNameMapEntry> map);
bool DisplayValueOf(PropTypeKind type, const QString& value, QString& display);
bool DisplaySetValueOf(PropTypeKind type, const QString& value, QString& display);
bool FillPickList(PropTypeKind type, QStringList& values);

}  // namespace kest
