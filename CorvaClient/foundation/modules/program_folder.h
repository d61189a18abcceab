#pragma once
// The folder the client keeps its files in (sys.ini, templates, update
// list), ending in "/": the program's folder unless set otherwise, as tests
// do to keep their files apart.
#include <QString>

namespace modules {

QString ProgramFolder();
void SetProgramFolder(const QString& folder);

}  // namespace modules
