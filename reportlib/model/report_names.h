#pragma once
// The names of a report's controls and bands. The content fill finds its
// labels by name and the definition file keeps only names it can read
// back, so a name must be an identifier, and a control's name must be its
// own in the whole report.
#include <QString>

class QObject;

namespace kest {

class TQuickRep;

// The base and the 32 hexadecimal digits of a new GUID; "Tmp" for a blank
// base.
QString UniqueName(const QString& base);
// Letters, digits and "_" of ASCII, not starting with a digit.
bool IsIdentifier(const QString& name);
// Why object (the report, a band or a control of report) may not be named
// name; empty when it may. A band's name may not carry another band kind's
// word, since the band is known by that word.
QString NameRefusal(const TQuickRep& report, const QObject& object, const QString& name);

}  // namespace kest
